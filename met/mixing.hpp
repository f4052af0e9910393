// Mixing heights: the morning and afternoon heights of each day, from a
// file of them or from radiosonde soundings by Holzworth's method
// (G. C. Holzworth, "Estimates of mean maximum mixing depths in the
// contiguous United States", Mon. Wea. Rev. 92, 1964, 235-242; "Mixing
// heights, wind speeds, and potential for urban air pollution throughout
// the contiguous United States", EPA AP-101, 1972), and the hourly values
// between them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "met/calendar.hpp"
#include "met/solar.hpp"

namespace met {

// The heights of one day, m above ground; a height may be missing.
struct DayMixing {
    std::optional<double> morning;
    std::optional<double> afternoon;
    // The urban heights, when the file gives them; else the same as above.
    std::optional<double> urbanMorning;
    std::optional<double> urbanAfternoon;
    long line = 0;  // the line of the file that gave them
};

// A --mixing file: CSV with the columns date, morning_m, afternoon_m and
// optionally urban_morning_m, urban_afternoon_m (both or neither), dates as
// YYYY-MM-DD.  An empty field is a missing height.  Faults are InputErrors.
std::map<Date, DayMixing> readMixingFile(const std::string& path);

// One radiosonde sounding: its time (hours since 1970-01-01 00:00 UTC) and
// its levels from the lowest up.
struct SoundingLevel {
    double pressure = 0.0;     // hPa
    double height = 0.0;       // m above sea level
    double temperature = 0.0;  // degrees Celsius
};
struct Sounding {
    double hoursUtc = 0.0;
    long line = 0;  // the line of its first level
    std::vector<SoundingLevel> levels;
};

// A --soundings file: CSV with the columns time_utc, pressure_hpa, height_m,
// temperature_c, one line per level, the levels of a sounding on lines of
// the same time, from the lowest up.  Faults are InputErrors.
std::vector<Sounding> readSoundings(const std::string& path);

// R/cp of dry air, the exponent of the potential temperature.
inline constexpr double kappa = 0.2857;

// Holzworth's height of `sounding` for a surface temperature in degrees
// Celsius: where the dry adiabat from that temperature at the first level's
// pressure meets the sounding's potential temperature, linear in height
// between levels, as a height above the first level; 0 when the first
// level is already as warm, nullopt when the adiabat stays warmer than the
// whole sounding.
std::optional<double> holzworthHeight(const Sounding& sounding, double surfaceTemperature);

// The index of the sounding nearest to `hoursUtc`, or nullopt when none is
// within `within` hours of it.
std::optional<std::size_t> nearestSounding(const std::vector<Sounding>& soundings, double hoursUtc, double within);

// The anchors of the hourly interpolation for one day on the time axis of
// the run (hours; day d of the run starts at 24 d): the morning height at
// sunrise, the afternoon height at 14:00 local standard time and until
// sunset.  A day where the sun does not rise or set takes 06:00 and 18:00.
struct MixingAnchor {
    double time = 0.0;
    std::optional<double> value;
};
void addDayAnchors(std::vector<MixingAnchor>& anchors, double dayStart, const SunTimes& sun,
                   std::optional<double> morning, std::optional<double> afternoon);

// The height at `time` from `anchors` (in order of time): linear between the
// anchors on either side, the first anchor's value before it and the last's
// after it; nullopt when an anchor it needs is missing.
std::optional<double> mixingAt(const std::vector<MixingAnchor>& anchors, double time);

}  // namespace met
