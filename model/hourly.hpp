// The hourly meteorological file (file 7) and the hourly emissions file
// (file 8): record layouts, conversions and valid ranges.
#pragma once

#include <cstdint>

#include "common/text_io.hpp"
#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/sources.hpp"

namespace model {

struct HourStamp {
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    bool operator==(const HourStamp&) const = default;
};

enum class ReadOutcome { record, endOfFile, conversionError };

// The twelve weather values in the columns 9 to 80 of a meteorological
// record, converted: wind speeds times PR003, the stability class as the
// integer part of its field with 7 taken as 6, the temperature from degrees
// Fahrenheit to kelvin.
HourlyWeather convertWeather(const records::ReadResult& fields, std::size_t first,
                             const ModelParameters& parameters);

// Reads the next record of the meteorological file.  No range test is made.
ReadOutcome readMeteorologicalRecord(records::TextInput& file, const ModelParameters& parameters,
                                     HourStamp& stamp, HourlyWeather& weather);

// Reads the next emissions record into the emission rate, exit velocity and
// stack gas temperature of stack `stack` (1-based).
ReadOutcome readEmissionRecord(records::TextInput& file, std::int32_t stack, StackSet& stacks, HourStamp& stamp);

enum class WeatherField {
    windDirection,
    windSpeed1,
    mixingHeight,
    stabilityClass,
    airTemperature,
    turbulenceIntensityY,
    turbulenceIntensityZ,
    vptgPlume,
    vptgHcrit,
    deltaTheta,
    wspdExponent,
    windSpeed2,
};

// True when `value` lies in the field's valid range (after conversion).
bool isValid(WeatherField field, float value);
// Emission values are valid when zero or more.
inline bool isValidEmission(float value) { return value >= 0.0f; }

}  // namespace model
