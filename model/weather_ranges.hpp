// The valid ranges of the hourly weather values, after their conversion to
// metric units: a value outside its range is missing, and the hourly loop
// substitutes for it.  prekobu counts the values the model will take as
// missing by these same ranges.  No dependencies: a header of its own.
#pragma once

namespace model {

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

// Emission values are valid when zero or more.
constexpr bool isValidEmission(float value) { return value >= 0.0f; }

}  // namespace model
