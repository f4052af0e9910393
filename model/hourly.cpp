#include "model/hourly.hpp"

#include "common/numbers.hpp"

namespace model {

namespace {

constexpr const char* meteorologicalLayout = "I2, I3, I2, 1X, 12F6.0";
constexpr const char* emissionLayout = "I2, I3, I2, 3X, 3F10.0";

}  // namespace

HourlyWeather convertWeather(const records::ReadResult& fields, std::size_t first,
                             const ModelParameters& parameters) {
    HourlyWeather weather;
    const float scale = parameters.windSpeedScale;
    weather.windDirection = fields.real(first);
    weather.windSpeed1 = fields.real(first + 1) * scale;
    weather.mixingHeight = fields.real(first + 2);
    weather.stabilityClass = records::truncateToInteger(fields.real(first + 3));
    if (weather.stabilityClass == 7) weather.stabilityClass = 6;
    weather.airTemperature = (fields.real(first + 4) - 32.0f) / 1.8f + 273.15f;
    weather.turbulenceIntensityY = fields.real(first + 5);
    weather.turbulenceIntensityZ = fields.real(first + 6);
    weather.vptgPlume = fields.real(first + 7);
    weather.vptgHcrit = fields.real(first + 8);
    weather.deltaTheta = fields.real(first + 9);
    weather.wspdExponent = fields.real(first + 10);
    weather.windSpeed2 = fields.real(first + 11) * scale;
    return weather;
}

ReadOutcome readMeteorologicalRecord(records::TextInput& file, const ModelParameters& parameters,
                                     HourStamp& stamp, HourlyWeather& weather) {
    const records::ReadResult fields = file.read(records::Layout::of(meteorologicalLayout));
    if (fields.endOfFile()) return ReadOutcome::endOfFile;
    if (!fields.ok()) return ReadOutcome::conversionError;
    stamp = {fields.integer(0), fields.integer(1), fields.integer(2)};
    weather = convertWeather(fields, 3, parameters);
    return ReadOutcome::record;
}

ReadOutcome readEmissionRecord(records::TextInput& file, std::int32_t stack, StackSet& stacks, HourStamp& stamp) {
    const records::ReadResult fields = file.read(records::Layout::of(emissionLayout));
    if (fields.endOfFile()) return ReadOutcome::endOfFile;
    if (!fields.ok()) return ReadOutcome::conversionError;
    stamp = {fields.integer(0), fields.integer(1), fields.integer(2)};
    const auto i = static_cast<std::size_t>(stack - 1);
    stacks.emissionRate[i] = fields.real(3);
    stacks.exitVelocity[i] = fields.real(4);
    stacks.stackTemperature[i] = fields.real(5);
    return ReadOutcome::record;
}

bool isValid(WeatherField field, float value) {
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

}  // namespace model
