// The hourly meteorological record: one text record a case-hour, written by
// prekobu (its file 3), read by kobu (its file 7, and the EXECUTE data card,
// which carries the same twelve values in the same columns) and by the
// tools.  Layout I2, I3, I2, 1X, 12F6.0, 80 columns:
//
//   COLUMNS  FIELD                 IN THE FILE                      AS THE MODEL HOLDS IT
//   1-2      year                  year of the century              integer
//   3-5      day                   day of the year, 1 to 366        integer
//   6-7      hour                  hour of the day, 1 to 24         integer
//   8        blank
//   9-14     windDirection         degrees, from which it blows     degrees
//   15-20    windSpeed1            user units (prekobu: mph)        x PR003, m/s
//   21-26    mixingHeight          m                                m
//   27-32    stabilityClass        1 to 6 as a number (7 taken)     integer part, 7 becomes 6
//   33-38    airTemperature        degrees Fahrenheit               (F - 32) / 1.8 + 273.15, K
//   39-44    turbulenceIntensityY                                   unchanged
//   45-50    turbulenceIntensityZ                                   unchanged
//   51-56    vptgPlume             K/m                              unchanged
//   57-62    vptgHcrit             K/m                              unchanged
//   63-68    deltaTheta            degrees per m                    unchanged
//   69-74    wspdExponent                                           unchanged
//   75-80    windSpeed2            user units                       x PR003, m/s
//
// prekobu writes the first five values only, I2, I3, I2, 1X, F6.0, F6.1,
// F6.0, F6.0, F6.1 (38 columns), every number with its decimal point; the
// columns of the seven optional values are left out and read as zero.  The
// valid ranges of the converted values are in common/hourly_weather.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/hourly_weather.hpp"
#include "common/layout.hpp"
#include "common/record.hpp"
#include "common/text_io.hpp"

namespace common {

inline constexpr auto meteorologicalRecordLayout = "I2, I3, I2, 1X, 12F6.0"_layout;
// The field of the first weather value in a record read by that layout.
inline constexpr std::size_t firstWeatherField = 3;

struct HourStamp {
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    bool operator==(const HourStamp&) const = default;
};

enum class ReadOutcome { record, endOfFile, conversionError };

// The twelve values of fields `first` to `first` + 11 of `fields`, as read
// from columns 9 to 80 of a record, converted to the model's units: wind
// speeds times `windSpeedScale` (PR003), the stability class as the integer
// part of its field with 7 taken as 6, the temperature from degrees
// Fahrenheit to kelvin.
HourlyWeather convertWeather(const ReadResult& fields, std::size_t first, float windSpeedScale);

// Reads the next record of `file`.  No range test is made.
ReadOutcome readMeteorologicalRecord(TextInput& file, float windSpeedScale, HourStamp& stamp,
                                     HourlyWeather& weather);

// The five values prekobu writes, in the file's units: wind direction
// (degrees), wind speed (miles per hour), mixing height (m), stability class
// (as a real) and air temperature (degrees Fahrenheit).
struct RequiredWeatherValues {
    float windDirection = 0.0f;
    float windSpeed = 0.0f;
    float mixingHeight = 0.0f;
    float stabilityClass = 0.0f;
    float airTemperature = 0.0f;
};

// Writes the record prekobu writes for one hour.
void writePreprocessedRecord(TextOutput& file, const HourStamp& stamp, const RequiredWeatherValues& values);

// The weather the model takes from the record writePreprocessedRecord writes
// for `values`, with the default PR003: each value as its field shows it,
// read back and converted as a record of the file is.  A value too wide for
// its field reads back as NaN, which no valid range holds.
HourlyWeather weatherAsReadBack(const RequiredWeatherValues& values);

}  // namespace common
