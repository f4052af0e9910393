// The pieces of the per-hour evaluation that do not depend on the order in
// which stacks and receptors are evaluated: the hour's wind profile and the
// records of the detailed case listing.
#include <algorithm>
#include <cmath>

#include "model/evaluation.hpp"
#include "model/physics/stability_class.hpp"

namespace model {

namespace hour_evaluation {

// Settles the exponent and gradients in place: where a switch is 0, the run's own value overwrites
// whatever the record held. Classes 1 to 4 keep the gradients they came with, since only classes 5
// and 6 have defaults.
void applyHourlyDefaults(HourlyWeather& w, const ModelParameters& p) {
    const std::int32_t stab = w.stabilityClass;
    const bool stable = stab == 5 || stab == 6;
    if (p.hourlyProfileExponent == 0) w.wspdExponent = p.profileExponent[stabilityIndex(stab)];
    // Entry 0 belongs to class 5 and entry 1 to class 6; without the `stable` test, a lower class
    // would index far outside the array.
    if (p.hourlyVptgForRise == 0 && stable) w.vptgPlume = p.defaultVptg[static_cast<std::size_t>(stab - 5)];
    if (p.hourlyVptgForHcrit == 0 && stable) w.vptgHcrit = p.defaultVptg[static_cast<std::size_t>(stab - 5)];
}

// Gives the heights above which the wind profile stops growing, one for each anemometer level. It
// needs the exponent already settled by applyHourlyDefaults.
ProfileCeilings profileCeilings(const HourlyWeather& w, const ModelParameters& p) {
    const float z1 = p.anemometerHeight1;
    const float z2 = p.anemometerHeight2;
    ProfileCeilings ceilings;
    if (w.stabilityClass >= 4) {
        // U10, the level-1 speed carried to 10 m, bounds the profile in
        // neutral and stable hours.
        const float u10 = w.windSpeed1 * std::pow(10.0f / z1, w.wspdExponent);
        // With a U10 of 3 m/s the ceiling is 600 m. The maximum keeps it from falling below the
        // anemometer, and both levels use the U10 taken from level 1.
        ceilings.level1 = std::max(200.0f * u10, z1);
        ceilings.level2 = std::max(200.0f * u10, z2);
    } else {
        // In classes 1 to 3 a mixing height of 1500 m gives a ceiling of 150 m.
        ceilings.level1 = std::max(0.1f * w.mixingHeight, z1);
        ceilings.level2 = std::max(0.1f * w.mixingHeight, z2);
    }
    return ceilings;
}

// Carries the level-1 speed to the stack top, whichever level serves for dilution. For example, 4
// m/s at 10 m with exponent 0.25 gives about 7.1 m/s at 100 m.
float stackTopWindSpeed(float stackHeight, const ProfileCeilings& ceilings, const HourlyWeather& w,
                        const ModelParameters& p) {
    float stackTopHeight = std::min(stackHeight - p.za, ceilings.level1);
    // A stack no higher than `za` would otherwise give the power a zero or negative base, which
    // for a fractional exponent is 0 or not a number.
    if (stackTopHeight < 1.0f) stackTopHeight = 1.0f;
    float utop = w.windSpeed1 * std::pow(stackTopHeight / p.anemometerHeight1, w.wspdExponent);
    if (utop < 1.0f) utop = 1.0f;
    return utop;
}

// Ceiling, speed and anemometer height are chosen together, because the profile only holds when
// all three belong to the same level.
DilutionLevel dilutionLevel(const ProfileCeilings& ceilings, const HourlyWeather& w, const ModelParameters& p) {
    const bool second = dilutesWithLevelTwo(p.dilutionWindOption);
    return {second ? ceilings.level2 : ceilings.level1, second ? w.windSpeed2 : w.windSpeed1,
            second ? p.anemometerHeight2 : p.anemometerHeight1};
}

// Speed at the plume's height, stack plus rise, held between 1 m and the level's ceiling. Only the
// height is limited here; unlike stackTopWindSpeed, the speed itself gets no lower bound.
float dilutionSpeed(const DilutionLevel& level, float stackHeight, float rise, float exponent,
                    const ModelParameters& p) {
    float z = std::min(stackHeight - p.za + rise, level.ceiling);
    if (z < 1.0f) z = 1.0f;
    return level.speed * std::pow(z / level.anemometerHeight, exponent);
}

// The arguments fill the edit descriptors from left to right, so a change to the format needs the
// same change in the argument order.
void writeStackBlock(records::Listing& listing, std::int32_t stack, float emissionRate, float exitVelocity,
                     float stackGasTemperature, float hcrit, float utop, const PlumeRise& rise, float penetration) {
    listing.write(
        R"~(/, " STACK #", I2, ":  EMISSIONS = ", F8.2, " G/SEC, ", " EXIT VELOCITY = ", F6.2, " M/SEC,  STACK GAS TEMP = ", F7.2, " DEG K,  HCRIT = ", F8.2, " M", /, " UTOP = ", F5.2, " M/SEC,  ", " FLUX = ", F9.2, " M**4/S**3,  FINAL RISE = ", F7.2, " M,  DISTANCE TO FINAL RISE = ", F8.2, " M,  PEN. FRAC. = ", F4.2)~",
        stack, emissionRate, exitVelocity, stackGasTemperature, hcrit, utop, rise.flux, rise.finalRise,
        rise.distanceToFinalRise, penetration);
}

void writeDilutionSpeedLine(records::Listing& listing, float finalRiseDilutionSpeed) {
    listing.write(R"~(" DILUTION SPEED (AT FINAL RISE PLUME HEIGHT) = ", F5.2, " M/SEC")~", finalRiseDilutionSpeed);
}

// The column positions match the field widths in writeReceptorLine; change the two together.
void writeReceptorTableHeader(records::Listing& listing) {
    listing.write(
        R"~(/, /, 19X, "HT", 77X, "CONVENTIONAL REFLECTION", /, 18X, "ABOVE ", "PLUME HT  PLUME HT", 11X, "SIGMA-Y", 16X, "SIGMA-Z", 8X, "HORIZ.   ", "VERTICAL    VERTICAL", 7X, "CHI", /, 18X, "STACK  BEFORE  CORRECTED", 49X, "DIST.      DIST.       DIST.", /, " REC   X     Y    BASE  TERRAIN  BY TERRAIN  AMBIENT BUOY ", "SHEAR  TOTAL AMBIENT BUOY  TOTAL FACTOR    FACTOR      FACTOR ", 7X, "(UG/", /, "  #   (KM)  (KM)   (M)    (M)       (M)        ", "(M)   (M)   (M)    (M)    (M)   (M)    (M)  (1/M)     (1/M)   ", "    (1/M)      R  M**3)", /)~");
}

void writeReceptorLine(records::Listing& listing, std::int32_t receptor, const ReceptorGeometry& where, float zr,
                       const TerrainAdjustment& t, const SigmaY& sy, const SigmaZ& sz, float fh,
                       float contribution) {
    // Coordinates go from m to km and the contribution from g/m3 to micrograms, so 0.000025 prints
    // as 25.
    listing.write(
        R"~(1X, I3, 1X, F5.2, 1X, F6.2, 1X, F5.0, 1X, F8.2, 2X, F8.2, 3X, F6.1, F6.1, F6.0, F7.1, 1X, F6.1, F6.1, F7.1, 1X, F6.5, 2X, E10.5, 2X, E10.5, 1X, F4.2, F6.0)~",
        receptor, where.x / 1000.0f, where.y / 1000.0f, zr, t.plumeHeight, t.correctedPlumeHeight, sy.ambient,
        sy.buoyancy, sy.shear, sy.total, sz.ambient, sz.buoyancy, sz.total, fh, t.conventionalFactor,
        t.reflectionFactor, t.reflectionRatio, contribution * 1000000.0f);
}

// Changes `w` itself, so the caller must pass a copy if it still needs the weather as read. The
// defaults come first because the ceilings, the terrain and the plume rise all take their values
// from `w` afterwards.
HourSetup setUpHour(HourlyWeather& w, const TerrainTable& terrain, float baseElevation,
                    const ModelParameters& p) {
    applyHourlyDefaults(w, p);
    // Degrees to radians: 270 becomes about 4.712, with sine -1 and cosine near 0.
    const float theta = w.windDirection * 0.0174533f;
    const ProfileCeilings ceilings = profileCeilings(w, p);
    // The values are given by position. The fourth is the gradient above the lid times g over the
    // air temperature: 0.02 K/m at 280 K gives about 0.0007 per s2.
    return HourSetup{w.wspdExponent,
                     std::sin(theta),
                     std::cos(theta),
                     p.vptgAboveLid * 9.806f / w.airTemperature,
                     horizontalMode(w.stabilityClass, p),
                     terrainHour(w, terrain, baseElevation, p),
                     plumeRiseHour(w.stabilityClass, w.airTemperature, w.vptgPlume, p),
                     ceilings,
                     dilutionLevel(ceilings, w, p)};
}

}  // namespace hour_evaluation

}  // namespace model
