// The twelve weather values of one case-hour.
#pragma once

#include <cstdint>

namespace model {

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

}  // namespace model
