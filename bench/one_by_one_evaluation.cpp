// The per-hour evaluation in the order its procedure is written: every stack
// against every receptor, each stack-receptor-hour evaluated on its own.
// Only what depends on nothing but the hour or the stack and the hour is
// computed once (trigonometry of the wind direction, the sector's tangent,
// the distance-free parts of the rise, the penetration fraction, HCRIT, the
// terrain points of the sector); the geometry, the rise at the receptor's
// distance, both spreads and the terrain adjustment with its reflection
// passes are computed for each stack and receptor, in the order its procedure is written
// (SIGMA-Y before the horizontal factor decides whether the receptor is
// skipped).
//
// Linked in place of model/evaluation.cpp into the program kobu-one-by-one,
// which is otherwise kobu.  It writes the same listing and concentration
// file, and its math calls, counted by the benchmark, are the floor of one
// evaluation.
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/evaluation.hpp"
#include "model/physics/stability_class.hpp"

namespace model {

using namespace hour_evaluation;

void HourEvaluator::evaluateHour(HourlyWeather w) {
    const ModelParameters& p = run_.parameters;
    const StackSet& stacks = run_.stacks;
    const ReceptorSet& receptors = run_.receptors;
    records::Listing& listing = run_.listing();
    const bool detailed = p.detailedPrint == 1;
    const HourSetup hour = setUpHour(w, run_.terrain, stacks.baseElevation, p);
    const float exponent = hour.exponent;
    const float sinTheta = hour.sinTheta;
    const float cosTheta = hour.cosTheta;
    const float lidStability = hour.lidStability;
    const HorizontalMode& mode = hour.mode;
    const TerrainHour& terrain = hour.terrain;
    const PlumeRiseHour& riseHour = hour.rise;
    const ProfileCeilings& ceilings = hour.ceilings;
    const DilutionLevel& level = hour.level;
    const std::int32_t stab = w.stabilityClass;

    chi_.fill(0.0f);

    for (std::int32_t s = 1; s <= stacks.stackCount; ++s) {
        const auto si = static_cast<std::size_t>(s - 1);
        const float stackHeight = stacks.stackHeight[si];
        const float diameter = stacks.diameter[si];
        const float emissionRate = stacks.emissionRate[si];
        const float exitVelocity = stacks.exitVelocity[si];
        if (emissionRate <= 0.0f) continue;
        const float utop = stackTopWindSpeed(stackHeight, ceilings, w, p);
        bool printed = false;

        // The working stack gas temperature, and the distance-free part of
        // the rise for each temperature it takes (at most two).
        float stackGasTemperature = stacks.stackTemperature[si];
        std::optional<PlumeRiseSetup> setups[2];
        float setupTemperature[2] = {0.0f, 0.0f};
        const auto riseSetup = [&](float temperature) -> const PlumeRiseSetup& {
            for (int i = 0; i < 2; ++i)
                if (setups[i] && setupTemperature[i] == temperature) return *setups[i];
            const int i = setups[0] ? 1 : 0;
            setups[i] = plumeRiseSetup(riseHour, utop, exitVelocity, diameter, temperature);
            setupTemperature[i] = temperature;
            return *setups[i];
        };
        // The penetration fraction of the stack and hour, by flux and final
        // rise.
        struct Penetration {
            float flux, finalRise, value;
        };
        Penetration penetrations[4];
        int penetrationCount = 0;
        std::optional<float> hcrit;

        for (std::int32_t r = 1; r <= receptors.receptorCount; ++r) {
            const auto ri = static_cast<std::size_t>(r - 1);
            const ReceptorGeometry where = receptorGeometry(stacks.sourceX, stacks.sourceY, receptors.receptorX[ri],
                                                            receptors.receptorY[ri], sinTheta, cosTheta);
            if (where.upwind) continue;
            const float x = where.x;
            const PlumeRise rise = plumeRiseAt(riseSetup(stackGasTemperature), x);
            stackGasTemperature = rise.stackGasTemperature;
            const float dh = rise.rise;
            const float he = stackHeight + dh;

            float dilution = utop;
            if (dilutesAtPlumeHeight(p.dilutionWindOption)) dilution = dilutionSpeed(level, stackHeight, dh, exponent, p);
            if (dilution < 1.0f) dilution = 1.0f;

            const SigmaY sy = sigmaY(stab, x, w.deltaTheta, dh, w.turbulenceIntensityY, p);
            const float fh = mode.gaussian ? gaussianFactor(where.y, sy.total)
                                           : sectorFactor(mode.sectorTangent, where.x, where.y);
            if (fh < 1e-20f) continue;
            const SigmaZ sz = sigmaZ(stab, x, dh, w.turbulenceIntensityZ, p);

            float penetration = 0.0f;
            int known = 0;
            while (known < penetrationCount &&
                   !(penetrations[known].flux == rise.flux && penetrations[known].finalRise == rise.finalRise))
                ++known;
            if (known < penetrationCount) {
                penetration = penetrations[known].value;
            } else {
                penetration = penetrationFraction(w.mixingHeight, stackHeight, rise.flux, rise.finalRise, utop,
                                                  lidStability, p);
                if (penetrationCount < 4) penetrations[penetrationCount++] = {rise.flux, rise.finalRise, penetration};
            }
            if (penetration >= 1.0f) {
                if (detailed && !printed)
                    writeStackBlock(listing, s, emissionRate, exitVelocity, stackGasTemperature, 0.0f, utop, rise,
                                    penetration);
                break;
            }
            const float zr = receptors.receptorHeight[ri] - stacks.baseElevation;
            if (!hcrit) hcrit = criticalHeight(terrain, utop);
            const TerrainAdjustment t = terrainAdjustment(terrain, *hcrit, he, zr, x, dh, sz.total, p);
            if (detailed && !printed) {
                writeStackBlock(listing, s, emissionRate, exitVelocity, stackGasTemperature, t.criticalHeight, utop,
                                rise, penetration);
                if (dilutesAtPlumeHeight(p.dilutionWindOption)) {
                    float finalRiseDilutionSpeed = dilutionSpeed(level, stackHeight, rise.finalRise, exponent, p);
                    if (finalRiseDilutionSpeed < 1.0f) finalRiseDilutionSpeed = 1.0f;
                    writeDilutionSpeedLine(listing, finalRiseDilutionSpeed);
                }
                writeReceptorTableHeader(listing);
                printed = true;
            }
            const float contribution = emissionRate * fh * std::min(t.conventionalFactor, t.reflectionFactor) /
                                       dilution * (1.0f - penetration);
            if (detailed) writeReceptorLine(listing, r, where, zr, t, sy, sz, fh, contribution);
            chi_[ri] += contribution;
        }
    }
    file_.writeConcentrationRecord(w, chi_, receptors.receptorCount);
}

}  // namespace model
