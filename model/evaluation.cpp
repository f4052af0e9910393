#include "model/evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "model/physics/dispersion.hpp"
#include "model/physics/geometry.hpp"
#include "model/physics/plume_rise.hpp"
#include "model/physics/stability_class.hpp"
#include "model/physics/terrain_adjustment.hpp"

namespace model {

namespace {

void writeStackBlock(records::Listing& listing, std::int32_t stack, float emissionRate, float exitVelocity,
                     float stackGasTemperature, float hcrit, float utop, const PlumeRise& rise, float p) {
    listing.write(
        R"~(/, " STACK #", I2, ":  EMISSIONS = ", F8.2, " G/SEC, ", " EXIT VELOCITY = ", F6.2, " M/SEC,  STACK GAS TEMP = ", F7.2, " DEG K,  HCRIT = ", F8.2, " M", /, " UTOP = ", F5.2, " M/SEC,  ", " FLUX = ", F9.2, " M**4/S**3,  FINAL RISE = ", F7.2, " M,  DISTANCE TO FINAL RISE = ", F8.2, " M,  PEN. FRAC. = ", F4.2)~",
        stack, emissionRate, exitVelocity, stackGasTemperature, hcrit, utop, rise.flux, rise.finalRise,
        rise.distanceToFinalRise, p);
}

void writeReceptorTableHeader(records::Listing& listing) {
    listing.write(
        R"~(/, /, 19X, "HT", 77X, "CONVENTIONAL REFLECTION", /, 18X, "ABOVE ", "PLUME HT  PLUME HT", 11X, "SIGMA-Y", 16X, "SIGMA-Z", 8X, "HORIZ.   ", "VERTICAL    VERTICAL", 7X, "CHI", /, 18X, "STACK  BEFORE  CORRECTED", 49X, "DIST.      DIST.       DIST.", /, " REC   X     Y    BASE  TERRAIN  BY TERRAIN  AMBIENT BUOY ", "SHEAR  TOTAL AMBIENT BUOY  TOTAL FACTOR    FACTOR      FACTOR ", 7X, "(UG/", /, "  #   (KM)  (KM)   (M)    (M)       (M)        ", "(M)   (M)   (M)    (M)    (M)   (M)    (M)  (1/M)     (1/M)   ", "    (1/M)      R  M**3)", /)~");
}

}  // namespace

void HourEvaluator::evaluateHour(HourlyWeather w) {
    const ModelParameters& p = run_.parameters;
    const StackSet& stacks = run_.stacks;
    const ReceptorSet& receptors = run_.receptors;
    records::Listing& listing = run_.listing();
    const bool detailed = p.detailedPrint == 1;
    const std::int32_t stab = w.stabilityClass;
    const bool stable = stab == 5 || stab == 6;

    // Per-hour defaults.
    if (p.hourlyProfileExponent == 0) w.wspdExponent = p.profileExponent[stabilityIndex(stab)];
    if (p.hourlyVptgForRise == 0 && stable) w.vptgPlume = p.defaultVptg[static_cast<std::size_t>(stab - 5)];
    if (p.hourlyVptgForHcrit == 0 && stable) w.vptgHcrit = p.defaultVptg[static_cast<std::size_t>(stab - 5)];

    chi_.fill(0.0f);
    const float exponent = w.wspdExponent;
    const float z1 = p.anemometerHeight1;
    const float z2 = p.anemometerHeight2;
    const float theta = w.windDirection * 0.0174533f;
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);
    const float lidStability = p.vptgAboveLid * 9.806f / w.airTemperature;

    for (std::int32_t s = 1; s <= stacks.stackCount; ++s) {
        const auto si = static_cast<std::size_t>(s - 1);
        const float stackHeight = stacks.stackHeight[si];
        const float diameter = stacks.diameter[si];
        const float emissionRate = stacks.emissionRate[si];
        const float exitVelocity = stacks.exitVelocity[si];
        float stackGasTemperature = stacks.stackTemperature[si];
        if (emissionRate <= 0.0f) continue;

        const float u10 = w.windSpeed1 * std::pow(10.0f / z1, exponent);
        float profileCeiling1;
        float profileCeiling2;
        if (stab >= 4) {
            profileCeiling1 = std::max(200.0f * u10, z1);
            profileCeiling2 = std::max(200.0f * u10, z2);
        } else {
            profileCeiling1 = std::max(0.1f * w.mixingHeight, z1);
            profileCeiling2 = std::max(0.1f * w.mixingHeight, z2);
        }
        float stackTopHeight = std::min(stackHeight - p.za, profileCeiling1);
        if (stackTopHeight < 1.0f) stackTopHeight = 1.0f;
        float utop = w.windSpeed1 * std::pow(stackTopHeight / z1, exponent);
        if (utop < 1.0f) utop = 1.0f;
        bool printed = false;

        for (std::int32_t r = 1; r <= receptors.receptorCount; ++r) {
            const auto ri = static_cast<std::size_t>(r - 1);
            const ReceptorGeometry where = receptorGeometry(stacks.sourceX, stacks.sourceY, receptors.receptorX[ri],
                                                            receptors.receptorY[ri], sinTheta, cosTheta);
            if (where.upwind) continue;
            const float x = where.x;
            const PlumeRise rise = plumeRise(stab, utop, x, exitVelocity, diameter, stackGasTemperature,
                                             w.airTemperature, w.vptgPlume, p);
            stackGasTemperature = rise.stackGasTemperature;
            const float dh = rise.rise;
            const float he = stackHeight + dh;

            float dilutionSpeed = utop;
            float finalRiseDilutionSpeed = utop;
            if (p.dilutionWindOption >= 1) {
                const bool second = p.dilutionWindOption == 2;
                const float ceiling = second ? profileCeiling2 : profileCeiling1;
                const float speed = second ? w.windSpeed2 : w.windSpeed1;
                const float anemometer = second ? z2 : z1;
                float z = std::min(stackHeight - p.za + dh, ceiling);
                float zf = std::min(stackHeight - p.za + rise.finalRise, ceiling);
                if (z < 1.0f) z = 1.0f;
                if (zf < 1.0f) zf = 1.0f;
                dilutionSpeed = speed * std::pow(z / anemometer, exponent);
                finalRiseDilutionSpeed = speed * std::pow(zf / anemometer, exponent);
            }
            if (dilutionSpeed < 1.0f) dilutionSpeed = 1.0f;
            if (finalRiseDilutionSpeed < 1.0f) finalRiseDilutionSpeed = 1.0f;

            const SigmaY sy = sigmaY(stab, w.deltaTheta, x, dh, w.turbulenceIntensityY, p);
            const float fh = horizontalFactor(stab, x, where.y, sy.total, p);
            if (fh < 1e-20f) continue;
            const SigmaZ sz = sigmaZ(stab, x, dh, w.turbulenceIntensityZ, p);
            const float penetration =
                penetrationFraction(w.mixingHeight, stackHeight, rise.flux, rise.finalRise, utop, lidStability, p);
            if (penetration >= 1.0f) {
                if (detailed && !printed)
                    writeStackBlock(listing, s, emissionRate, exitVelocity, stackGasTemperature, 0.0f, utop, rise,
                                    penetration);
                break;
            }
            const float zr = receptors.receptorHeight[ri] - stacks.baseElevation;
            const TerrainAdjustment t =
                terrainAdjustment(he, zr, x, dh, utop, sz.total, w, run_.terrain, stacks.baseElevation, p);
            if (detailed && !printed) {
                writeStackBlock(listing, s, emissionRate, exitVelocity, stackGasTemperature, t.criticalHeight, utop,
                                rise, penetration);
                if (p.dilutionWindOption >= 1)
                    listing.write(R"~(" DILUTION SPEED (AT FINAL RISE PLUME HEIGHT) = ", F5.2, " M/SEC")~",
                                  finalRiseDilutionSpeed);
                writeReceptorTableHeader(listing);
                printed = true;
            }
            const float contribution = emissionRate * fh * std::min(t.conventionalFactor, t.reflectionFactor) /
                                       dilutionSpeed * (1.0f - penetration);
            if (detailed)
                listing.write(
                    R"~(1X, I3, 1X, F5.2, 1X, F6.2, 1X, F5.0, 1X, F8.2, 2X, F8.2, 3X, F6.1, F6.1, F6.0, F7.1, 1X, F6.1, F6.1, F7.1, 1X, F6.5, 2X, E10.5, 2X, E10.5, 1X, F4.2, F6.0)~",
                    r, x / 1000.0f, where.y / 1000.0f, zr, t.plumeHeight, t.correctedPlumeHeight, sy.ambient,
                    sy.buoyancy, sy.shear, sy.total, sz.ambient, sz.buoyancy, sz.total, fh, t.conventionalFactor,
                    t.reflectionFactor, t.reflectionRatio, contribution * 1000000.0f);
            chi_[ri] += contribution;
        }
    }
    file_.writeConcentrationRecord(w, chi_, receptors.receptorCount);
}

}  // namespace model
