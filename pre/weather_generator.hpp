// Synthetic but plausible day-record weather for one site at mid-latitude,
// the same bytes for the same settings (a fixed PCG32 generator, no
// standard-library distributions, 32-bit arithmetic): diurnal and seasonal
// cycles of temperature, wind and mixing height, persistence from hour to
// hour and from day to day, and stability classes from the sun's elevation,
// cloud and wind.
#pragma once

#include <cstdint>
#include <string>

#include "pre/day_records.hpp"

namespace pre {

// Days in a year of the century: 366 when it is divisible by 4 (as the model
// counts them), 365 otherwise.
std::int32_t daysInYear(std::int32_t yearOfCentury);

struct WeatherSettings {
    std::int32_t year = 89;      // year of the century of the first day, 0 to 99
    std::int32_t startDay = 1;   // day of the year of the first day
    std::int32_t days = 365;     // number of day records
    std::uint64_t seed = 1;
};

// The PCG32 generator (64-bit state, 32-bit output, XSH RR), on a fixed stream.
class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed);
    std::uint32_t next();
    // Uniform in [0, 1), 24 random bits.
    float uniform();
    // Close to a standard normal: the centred sum of four uniforms, scaled to
    // unit variance (bounded by about 3.5).
    float normal();

private:
    std::uint64_t state_ = 0;
};

class WeatherGenerator {
public:
    explicit WeatherGenerator(const WeatherSettings& settings);

    // The header record: the year, the first day, the number of days, and 24.
    DayFileHeader header() const;
    // The next day; after the last day of a year comes day 1 of the next
    // (year 99 is followed by year 0).
    DayRecord nextDay();

private:
    WeatherSettings settings_;
    Pcg32 random_;
    std::int32_t year_;
    std::int32_t day_;
    bool started_ = false;
    // Day-to-day weather: each day draws new targets, and the hourly values
    // move toward them, so nothing jumps at midnight.
    float cloudTarget_ = 0.0f;
    float temperatureTarget_ = 0.0f;
    float windTarget_ = 0.0f;
    float shiftTarget_ = 0.0f;
    float cloud_ = 0.0f;
    float temperatureAnomaly_ = 0.0f;
    float windLevel_ = 0.0f;
    float directionShift_ = 0.0f;
    // Hour-to-hour fluctuations.
    float windFluctuation_ = 0.0f;
    float directionFluctuation_ = 0.0f;
};

// Writes the header and `settings.days` day records to `path`.
void writeWeatherFile(const std::string& path, const WeatherSettings& settings);

}  // namespace pre
