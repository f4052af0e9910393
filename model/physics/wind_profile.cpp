/*
 * Carries measured wind speeds to other heights by a power law, with the height held between 1 m
 * and a ceiling. The ceilings come first: they feed both the stack-top speed and the choice of
 * dilution level, and that level then feeds dilutionSpeed.
 */
#include "model/physics/wind_profile.hpp"

#include <algorithm>
#include <cmath>

namespace model {

ProfileCeilings profileCeilings(const HourlyWeather& w, const ModelParameters& p) {
    const float z1 = p.anemometerHeight1;
    const float z2 = p.anemometerHeight2;
    ProfileCeilings ceilings;
    if (w.stabilityClass >= 4) {
        // U10, the level-1 speed carried to 10 m, bounds the profile in
        // neutral and stable hours.
        const float u10 = w.windSpeed1 * std::pow(10.0f / z1, w.wspdExponent);
        // A U10 of 4 m/s gives a ceiling of 800 m.
        ceilings.level1 = std::max(200.0f * u10, z1);
        ceilings.level2 = std::max(200.0f * u10, z2);
    } else {
        ceilings.level1 = std::max(0.1f * w.mixingHeight, z1);
        ceilings.level2 = std::max(0.1f * w.mixingHeight, z2);
    }
    return ceilings;
}

float stackTopWindSpeed(float stackHeight, const ProfileCeilings& ceilings, const HourlyWeather& w,
                        const ModelParameters& p) {
    float stackTopHeight = std::min(stackHeight - p.za, ceilings.level1);
    // A stack lower than ZA would give a negative base, for which pow with a fractional exponent
    // returns NaN.
    if (stackTopHeight < 1.0f) stackTopHeight = 1.0f;
    float utop = w.windSpeed1 * std::pow(stackTopHeight / p.anemometerHeight1, w.wspdExponent);
    if (utop < 1.0f) utop = 1.0f;
    return utop;
}

DilutionLevel dilutionLevel(const ProfileCeilings& ceilings, const HourlyWeather& w, const ModelParameters& p) {
    // Ceiling, speed and anemometer height must come from the same level, since the profile
    // returns the measured speed only at that level's own height.
    const bool second = dilutesWithLevelTwo(p.dilutionWindOption);
    return {second ? ceilings.level2 : ceilings.level1, second ? w.windSpeed2 : w.windSpeed1,
            second ? p.anemometerHeight2 : p.anemometerHeight1};
}

float dilutionSpeed(const DilutionLevel& level, float stackHeight, float rise, float exponent,
                    const ModelParameters& p) {
    // The ceiling limits stack and rise together, so further rise above it no longer raises the
    // speed.
    float z = std::min(stackHeight - p.za + rise, level.ceiling);
    if (z < 1.0f) z = 1.0f;
    return level.speed * std::pow(z / level.anemometerHeight, exponent);
}

}  // namespace model
