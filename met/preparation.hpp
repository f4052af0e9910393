// The weather of a run prepared from observations: every hour's stability
// class, wind, temperature and mixing heights as the day records hold them,
// the day records themselves, and the counts of the run summary.  Nothing
// here writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/meteorological_record.hpp"
#include "met/observations.hpp"
#include "pre/day_records.hpp"
#include "pre/weather_generator.hpp"

namespace met {

// Where the mixing heights come from.
enum class MixingSource { none, file, constant, soundings };

struct MetOptions {
    std::string input;
    std::optional<Format> format;    // absent: recognised from the content
    std::optional<Station> station;  // absent: from the file's header
    MixingSource mixing = MixingSource::none;
    std::string mixingPath;          // the --mixing or --soundings file
    double mixingHeight = 0.0;       // --mixing-height
    std::string classesPath;         // --classes; empty: Turner's method
    bool randomize = true;
    std::uint64_t seed = 1;
    std::optional<std::int32_t> year;  // the label's year of the century
};

// The values of a day record that mark a missing value: each stays inside
// its field after prekobu's conversion and lies outside the model's valid
// range, so that the model substitutes it and counts it.
inline constexpr std::int32_t missingClass = 9;
inline constexpr float missingSpeed = -1.0f;
inline constexpr float missingTemperature = 0.0f;
inline constexpr float missingDirection = -999.0f;
inline constexpr float missingMixingHeight = -999.0f;

// One observed hour as the day record holds it.
struct PreparedHour {
    Date date;                  // the observation's own local standard date
    int hour = 0;               // 1 to 24
    std::int32_t dayOfYear = 0; // in the label's calendar
    std::int32_t stabilityClass = missingClass;  // 1 to 6 (7 written as 6), or missingClass
    float windSpeed = missingSpeed;              // m/s, a calm as 1.0
    float temperature = missingTemperature;      // K
    float flowUnspread = missingDirection;       // degrees, toward which the air moves
    float flowSpread = missingDirection;
    float ruralMixing = missingMixingHeight;     // m
    float urbanMixing = missingMixingHeight;
    bool calm = false;
    bool night = false;
};

struct RunCounts {
    long hoursRead = 0;
    long days = 0;
    long hoursAbsent = 0;  // hours of the days written that the file lacks
    long calms = 0;
    // Missing values among the hours written (absent hours included).
    long missingDirection = 0;
    long missingSpeed = 0;
    long missingTemperature = 0;
    long missingClass = 0;
    long missingMixing = 0;
    std::array<long, 6> classes{};  // hours of class 1 to 6
    bool spread = false;            // the directions were spread over their 10 degrees
};

struct Preparation {
    Format format = Format::csv;
    Station station;
    std::int32_t year = 0;
    pre::DayFileHeader header{};
    std::vector<PreparedHour> hours;     // in the order of the file
    std::vector<pre::DayRecord> days;    // in the order of the file
    RunCounts counts;
};

// Reads the observations and the files the options name and prepares the
// run.  Faults of the inputs are InputErrors.
Preparation prepare(const MetOptions& options);

// The same for observations already read.
Preparation prepareObservations(const ObservationFile& observations, const MetOptions& options);

// The hourly meteorological records that prekobu writes from `days`, by
// prekobu's own conversion.
struct HourlyRecord {
    common::HourStamp stamp;
    common::RequiredWeatherValues values;
};
std::vector<HourlyRecord> hourlyRecords(const std::vector<pre::DayRecord>& days);

// The flow vector of a wind from `from` degrees: from + 180, less 360 when
// that is above 360.
double flowVector(double from);

// The offset, -4 to +5 degrees, that spreads each direction reported in
// whole tens of degrees over its 10 degrees: the hours of the file take, in
// order, one draw each from PCG32 seeded with `seed`, the remainder of the
// draw by 10, less 4.
class DirectionSpreader {
public:
    explicit DirectionSpreader(std::uint64_t seed);
    int next();

private:
    pre::Pcg32 random_;
};

}  // namespace met
