/*
 * Converts hourly weather from record units to the model's and writes the short form of the
 * record. Values read from a file and values about to be written both end in convertValues, so the
 * same twelve numbers give the same weather by either way. A read that fails leaves the caller's
 * stamp and weather as they were.
 */
#include "common/meteorological_record.hpp"

#include <array>
#include <limits>

#include "common/conversion.hpp"
#include "common/numbers.hpp"

namespace common {

namespace {

constexpr std::size_t weatherValues = 12;

// The twelve values of columns 9 to 80 in the file's units, converted.
HourlyWeather convertValues(const std::array<float, weatherValues>& v, float windSpeedScale) {
    HourlyWeather weather;
    weather.windDirection = v[0];
    weather.windSpeed1 = v[1] * windSpeedScale;
    weather.mixingHeight = v[2];
    weather.stabilityClass = truncateToInteger(v[3]);
    // The fraction is already gone here, so 7.9 also ends as 6, while 8.0 stays 8.
    if (weather.stabilityClass == 7) weather.stabilityClass = 6;
    // 50 degrees Fahrenheit gives 18 / 1.8 + 273.15 = 283.15 K.
    weather.airTemperature = (v[4] - 32.0f) / 1.8f + 273.15f;
    weather.turbulenceIntensityY = v[5];
    weather.turbulenceIntensityZ = v[6];
    weather.vptgPlume = v[7];
    weather.vptgHcrit = v[8];
    weather.deltaTheta = v[9];
    weather.wspdExponent = v[10];
    weather.windSpeed2 = v[11] * windSpeedScale;
    return weather;
}

// `value` as an F6.d field shows it, read back; NaN when it does not fit.
float asReadBack(float value, int decimals) {
    // Rounds as the file would: 12.34 with one decimal comes back as 12.3.
    return parseReal(formatFixed(value, 6, decimals), decimals).value_or(std::numeric_limits<float>::quiet_NaN());
}

}  // namespace

HourlyWeather convertWeather(const ReadResult& fields, std::size_t first, float windSpeedScale) {
    std::array<float, weatherValues> values{};
    // Fields `first` to `first` + 11 must exist and hold reals, since real() throws otherwise.
    for (std::size_t k = 0; k < weatherValues; ++k) values[k] = fields.real(first + k);
    return convertValues(values, windSpeedScale);
}

ReadOutcome readMeteorologicalRecord(TextInput& file, float windSpeedScale, HourStamp& stamp,
                                     HourlyWeather& weather) {
    const ReadResult fields = file.read(meteorologicalRecordLayout);
    // The end of the file gets its own outcome before other failures are put down to conversion.
    if (fields.endOfFile()) return ReadOutcome::endOfFile;
    if (!fields.ok()) return ReadOutcome::conversionError;
    stamp = {fields.integer(0), fields.integer(1), fields.integer(2)};
    weather = convertWeather(fields, firstWeatherField, windSpeedScale);
    return ReadOutcome::record;
}

void writePreprocessedRecord(TextOutput& file, const HourStamp& stamp, const RequiredWeatherValues& v) {
    // The decimals here and in weatherAsReadBack must change together, or the weather it returns
    // would differ from that read from the file.
    file.write(R"~(I2, I3, I2, 1X, F6.0, F6.1, F6.0, F6.0, F6.1)~"_layout, stamp.year, stamp.day, stamp.hour,
               v.windDirection, v.windSpeed, v.mixingHeight, v.stabilityClass, v.airTemperature);
}

HourlyWeather weatherAsReadBack(const RequiredWeatherValues& v) {
    // The decimals of writePreprocessedRecord's fields; the optional values
    // are not written and read as zero.
    std::array<float, weatherValues> values{};
    values[0] = asReadBack(v.windDirection, 0);
    values[1] = asReadBack(v.windSpeed, 1);
    values[2] = asReadBack(v.mixingHeight, 0);
    values[3] = asReadBack(v.stabilityClass, 0);
    values[4] = asReadBack(v.airTemperature, 1);
    return convertValues(values, defaultWindSpeedScale);
}

}  // namespace common
