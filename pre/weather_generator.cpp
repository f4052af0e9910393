/*
 * Simulates weather hour by hour from a seed and writes it as day records. writeWeatherFile takes
 * the header from a WeatherGenerator, then asks it for one day at a time, in order. Each day draws
 * new targets from Pcg32 and the hourly values drift toward them, so a day depends on the days
 * before it. The draws form one shared sequence: adding, dropping or reordering a draw changes the
 * values that follow.
 */
#include "pre/weather_generator.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace pre {

namespace {

constexpr float pi = 3.14159265f;
constexpr float degreesPerRadian = 57.2957795f;
constexpr float latitude = 45.0f / degreesPerRadian;
// The prevailing wind blows from the west-south-west.
constexpr float prevailingFrom = 250.0f;

// Brings an angle into [0, 360). The last test is needed because a tiny negative remainder plus
// 360 rounds to exactly 360 in a float.
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

// Pasquill classes from the sun's elevation (degrees), the cloud cover (0 to
// 1) and the wind speed (m/s).
std::int32_t stabilityClass(float elevation, float cloud, float speed) {
    // Wind picks the column for the day and night tables alike. An elevation of 40 with cloud 0.6
    // and 2.5 m/s takes column 1, drops from row 2 to row 1 for the cloud, and gives class 3.
    const std::size_t column = speed < 2.0f ? 0 : speed < 3.0f ? 1 : speed < 5.0f ? 2 : speed < 6.0f ? 3 : 4;
    if (cloud > 0.85f) return 4;  // overcast, day or night
    if (elevation > 0.0f) {
        static constexpr std::array<std::array<std::int32_t, 5>, 4> day{{
            {4, 4, 4, 4, 4},  // low sun
            {2, 3, 3, 4, 4},  // slight insolation
            {1, 2, 2, 3, 4},  // moderate
            {1, 1, 2, 3, 3},  // strong
        }};
        std::size_t insolation = elevation > 60.0f ? 3 : elevation > 35.0f ? 2 : elevation > 15.0f ? 1 : 0;
        if (cloud > 0.5f && insolation > 0) --insolation;
        return day[insolation][column];
    }
    static constexpr std::array<std::int32_t, 5> cloudyNight{5, 5, 4, 4, 4};
    static constexpr std::array<std::int32_t, 5> clearNight{6, 6, 5, 4, 4};
    return cloud >= 0.5f ? cloudyNight[column] : clearNight[column];
}

}  // namespace

std::int32_t daysInYear(std::int32_t yearOfCentury) { return yearOfCentury % 4 == 0 ? 366 : 365; }

// The first step moves the zero state to the increment; the second mixes the seed in before a
// number is handed out.
Pcg32::Pcg32(std::uint64_t seed) {
    next();
    state_ += seed;
    next();
}

// The output comes from the state before the step. Its top five bits choose the rotation, and for
// a rotation of 0 the mask turns a left shift by 32, undefined for a 32-bit value, into a shift by
// 0.
std::uint32_t Pcg32::next() {
    constexpr std::uint64_t multiplier = 6364136223846793005ULL;
    constexpr std::uint64_t increment = 1442695040888963407ULL;
    const std::uint64_t old = state_;
    state_ = old * multiplier + increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

// 24 bits fit a float exactly, so the largest result is 16777215 / 16777216; converting all 32
// bits could round up to 1.
float Pcg32::uniform() { return static_cast<float>(next() >> 8u) * (1.0f / 16777216.0f); }

// Four uniforms have mean 2 and variance 4 / 12, so the factor is the square root of 3.
float Pcg32::normal() {
    const float sum = uniform() + uniform() + uniform() + uniform();
    return (sum - 2.0f) * 1.7320508f;
}

WeatherGenerator::WeatherGenerator(const WeatherSettings& settings)
    : settings_(settings), random_(settings.seed), year_(settings.year), day_(settings.startDay) {}

DayFileHeader WeatherGenerator::header() const {
    return {settings_.year, settings_.startDay, settings_.days, hoursPerDay};
}

DayRecord WeatherGenerator::nextDay() {
    DayRecord record;
    record.year = year_;
    record.dayValue = static_cast<float>(day_);

    const float yearLength = static_cast<float>(daysInYear(year_));
    const float dayOfYear = static_cast<float>(day_);
    // 1 in mid-July, -1 in mid-January.
    const float summer = std::sin(2.0f * pi * (dayOfYear - 105.0f) / yearLength);

    // The day's weather: cloud, warmth, wind and a turn of the wind away from
    // the prevailing direction, each persisting from one day to the next.
    cloudTarget_ = 0.6f * cloudTarget_ + 0.8f * random_.normal();
    // The factors hold a steady spread: 2.14 / sqrt(1 - 0.7 * 0.7) is about 3 degrees here. The
    // same sum gives about 1 for cloud and wind and 60 degrees for the shift.
    temperatureTarget_ = 0.7f * temperatureTarget_ + 2.14f * random_.normal();
    windTarget_ = 0.7f * windTarget_ + 0.714f * random_.normal();
    shiftTarget_ = 0.8f * shiftTarget_ + 36.0f * random_.normal();
    const float dayCloud = std::clamp(0.5f - 0.15f * summer + 0.3f * cloudTarget_, 0.0f, 1.0f);
    // On the first day the hourly values start at their targets; otherwise they would drift up or
    // down from zero.
    if (!started_) {
        started_ = true;
        cloud_ = dayCloud;
        temperatureAnomaly_ = temperatureTarget_;
        windLevel_ = windTarget_;
        directionShift_ = shiftTarget_;
    }
    const float seasonal = 0.5f + 0.5f * summer;
    const float highestMixing =
        std::clamp((600.0f + 1700.0f * seasonal) * (1.0f - 0.45f * dayCloud) * (1.0f + 0.1f * random_.normal()),
                   400.0f, 2500.0f);

    // The sun: declination, and the hours of sunrise and sunset.
    const float declination = 0.40928f * std::sin(2.0f * pi * (284.0f + dayOfYear) / yearLength);
    const float sinProduct = std::sin(latitude) * std::sin(declination);
    const float cosProduct = std::cos(latitude) * std::cos(declination);
    // This is the cosine of the sun's hour angle at sunrise. At a declination of 0 it is 0, so
    // half the day is 90 degrees, or 6 hours at 15 degrees an hour, and the sun rises at 6.
    const float cosHalfDay = std::clamp(-std::tan(latitude) * std::tan(declination), -1.0f, 1.0f);
    const float sunrise = 12.0f - std::acos(cosHalfDay) * degreesPerRadian / 15.0f;
    const float warmestHour = 15.0f;

    for (std::size_t i = 0; i < hoursPerDay; ++i) {
        const float time = static_cast<float>(i) + 0.5f;  // the middle of hour i + 1
        cloud_ += 0.2f * (dayCloud - cloud_);
        temperatureAnomaly_ += 0.15f * (temperatureTarget_ - temperatureAnomaly_);
        windLevel_ += 0.15f * (windTarget_ - windLevel_);
        directionShift_ += 0.1f * (shiftTarget_ - directionShift_);
        windFluctuation_ = 0.85f * windFluctuation_ + 0.1317f * random_.normal();
        const float cloudNoise = random_.normal();
        const float directionNoise = random_.normal();
        const float temperatureNoise = random_.normal();
        const float mixingNoise = random_.normal();

        const float sinElevation = sinProduct + cosProduct * std::cos((time - 12.0f) * 15.0f / degreesPerRadian);
        const float elevation = std::asin(std::clamp(sinElevation, -1.0f, 1.0f)) * degreesPerRadian;
        const float cloud = std::clamp(cloud_ + 0.08f * cloudNoise, 0.0f, 1.0f);

        // Winds are lighter in summer and at night, stronger on afternoons.
        const float meanWind = 3.2f * std::exp(0.35f * windLevel_) * (1.0f - 0.15f * summer);
        const float diurnalWind = sinElevation > 0.0f ? 1.0f + 0.35f * sinElevation : 0.8f;
        // The floor of 1 m/s also bounds the direction noise below, whose factor is then at most 7
        // + 10 / 1 = 17 degrees.
        const float speed = std::clamp(meanWind * diurnalWind * std::exp(windFluctuation_), 1.0f, 12.0f);

        // Light winds wander more.
        directionFluctuation_ = 0.9f * directionFluctuation_ + (7.0f + 10.0f / speed) * directionNoise;
        const float from = prevailingFrom + directionShift_ + directionFluctuation_;

        const float meanTemperature = 283.15f + 11.0f * summer + temperatureAnomaly_;
        const float dailyRange = 2.0f + 5.0f * (1.0f - cloud);
        const float temperature =
            std::clamp(meanTemperature + dailyRange * std::cos(2.0f * pi * (time - warmestHour) / 24.0f) +
                           0.3f * temperatureNoise,
                       235.0f, 315.0f);

        const std::int32_t stability = stabilityClass(elevation, cloud, speed);

        // Mechanical mixing at night; by day the mixed layer grows from
        // sunrise to its height of the day in mid-afternoon.
        const float nightMixing = std::clamp(60.0f + 45.0f * speed + 15.0f * mixingNoise, 50.0f, 700.0f);
        float mixing = nightMixing;
        // Growth is a quarter sine wave: with sunrise at 6, 10:30 is halfway to 15:00 and gives
        // about 0.71 of the rise. The comparison keeps the daytime height from dropping below the
        // night value.
        if (elevation > 0.0f && highestMixing > nightMixing) {
            const float sinceSunrise = std::max(0.0f, time - sunrise);
            const float growth =
                time >= warmestHour ? 1.0f : std::sin(0.5f * pi * sinceSunrise / (warmestHour - sunrise));
            mixing = nightMixing + (highestMixing - nightMixing) * growth;
        }

        record.stabilityClass[i] = stability;
        record.windSpeed[i] = speed;
        record.temperature[i] = temperature;
        // The record holds the direction the wind blows toward: from 250 gives 430, wrapped to 70.
        // convertDay adds 180 again to get 250 back.
        record.flowDirection[i] = wrapDegrees(from + 180.0f);
        record.mixingHeight[i] = {mixing, mixing * 1.15f + 50.0f};
    }

    if (++day_ > daysInYear(year_)) {
        day_ = 1;
        year_ = (year_ + 1) % 100;
    }
    return record;
}

void writeWeatherFile(const std::string& path, const WeatherSettings& settings) {
    WeatherGenerator generator(settings);
    DayRecordWriter writer(path, generator.header());
    for (std::int32_t d = 0; d < settings.days; ++d) writer.write(generator.nextDay());
    writer.close();
}

}  // namespace pre
