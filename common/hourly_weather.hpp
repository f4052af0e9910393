// The twelve weather values of one case-hour, in the model's units, and
// their valid ranges: a value outside its range is missing, and the hourly
// loop substitutes for it.  These are the values of the hourly
// meteorological record once converted (common/meteorological_record.hpp);
// prekobu counts the values the model will take as missing by the same
// ranges.  No dependencies: plain values, shared with the physics.
#pragma once

#include <cstdint>

namespace common {

struct HourlyWeather {
    float windDirection = 0.0f;         // degrees, from which the wind blows
    float windSpeed1 = 0.0f;            // m/s
    float mixingHeight = 0.0f;          // m
    std::int32_t stabilityClass = 0;    // 1 to 6
    float airTemperature = 0.0f;        // K
    float turbulenceIntensityY = 0.0f;
    float turbulenceIntensityZ = 0.0f;
    float vptgPlume = 0.0f;             // K/m
    float vptgHcrit = 0.0f;             // K/m
    float deltaTheta = 0.0f;            // degrees per m
    float wspdExponent = 0.0f;
    float windSpeed2 = 0.0f;            // m/s
};

// The model's wind speed unit, PR003 when no PARAMETERS card sets it:
// 0.4471 m/s per unit of the file, which turns the miles per hour prekobu
// writes into m/s.
inline constexpr float defaultWindSpeedScale = 0.4471f;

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
constexpr bool isValid(WeatherField field, float value) {
    switch (field) {
        case WeatherField::windDirection: return value >= 0.0f && value <= 360.0f;
        case WeatherField::windSpeed1: return value > 0.0f && value <= 98.9f;
        case WeatherField::mixingHeight: return value >= 0.0f;
        case WeatherField::stabilityClass: return value >= 1.0f && value <= 6.0f;
        case WeatherField::airTemperature: return value > 200.0f && value < 330.0f;
        case WeatherField::turbulenceIntensityY:
        case WeatherField::turbulenceIntensityZ: return value >= 0.0f && value <= 3.14f;
        case WeatherField::vptgPlume:
        case WeatherField::vptgHcrit: return value >= 0.0f && value <= 8.99f;
        case WeatherField::deltaTheta: return value >= 0.0f && value <= 180.0f;
        case WeatherField::wspdExponent: return value >= -8.99f && value <= 8.99f;
        case WeatherField::windSpeed2: return value > 0.0f && value <= 98.9f;
    }
    return false;
}

}  // namespace common
