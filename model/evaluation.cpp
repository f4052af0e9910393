#include "model/evaluation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "model/physics/dispersion.hpp"
#include "model/physics/plume_rise.hpp"
#include "model/physics/stability_class.hpp"
#include "model/physics/terrain_adjustment.hpp"

namespace model {

namespace {

using namespace hour_evaluation;

// Same value, bit for bit: the key of the memos below, under which a
// value computed once stands for a later call with the same operands.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The penetration fraction of one stack and hour depends on the flux and
// the final rise only, which take at most four values (two stack gas
// temperatures, neutral or stable final rise).
class PenetrationMemo {
public:
    template <class Compute>
    float get(float flux, float finalRise, Compute compute) {
        for (std::size_t i = 0; i < count_; ++i)
            if (same(entries_[i].flux, flux) && same(entries_[i].finalRise, finalRise)) return entries_[i].value;
        const float value = compute();
        if (count_ < entries_.size()) entries_[count_++] = {flux, finalRise, value};
        return value;
    }

private:
    struct Entry {
        float flux, finalRise, value;
    };
    std::array<Entry, 4> entries_{};
    std::size_t count_ = 0;
};

}  // namespace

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
    // SIGMA-Y counts only in the Gaussian form of the horizontal factor and
    // in the listing.
    const bool needSigmaY = mode.gaussian || detailed;

    // Receptor geometry, once for all stacks.  An upwind receptor is skipped
    // by every stack; with sector averaging the horizontal factor does not
    // depend on the spread, so a receptor outside the sector is skipped by
    // every stack as well, and the rise and spreads it would have had are
    // never needed.  The first downwind receptor is noted all the same: at
    // it the working stack gas temperature is raised (see below).
    std::int32_t candidateCount = 0;
    std::int32_t firstDownwind = 0;
    for (std::int32_t r = 1; r <= receptors.receptorCount; ++r) {
        const auto ri = static_cast<std::size_t>(r - 1);
        const ReceptorGeometry where = receptorGeometry(stacks.sourceX, stacks.sourceY, receptors.receptorX[ri],
                                                        receptors.receptorY[ri], sinTheta, cosTheta);
        if (where.upwind) continue;
        if (firstDownwind == 0) firstDownwind = r;
        if (!mode.gaussian) {
            const float fh = sectorFactor(mode.sectorTangent, where.x, where.y);
            if (fh < 1e-20f) continue;
            sectorFactor_[ri] = fh;
        }
        where_[ri] = where;
        if (needSigmaY) ambientY_[ri] = ambientSigmaY(stab, where.x, w.turbulenceIntensityY, p);
        haveAmbientZ_[ri] = false;
        candidates_[static_cast<std::size_t>(candidateCount++)] = r;
    }

    for (std::int32_t s = 1; s <= stacks.stackCount && candidateCount > 0; ++s) {
        const auto si = static_cast<std::size_t>(s - 1);
        const float stackHeight = stacks.stackHeight[si];
        const float diameter = stacks.diameter[si];
        const float emissionRate = stacks.emissionRate[si];
        const float exitVelocity = stacks.exitVelocity[si];
        if (emissionRate <= 0.0f) continue;
        const float utop = stackTopWindSpeed(stackHeight, ceilings, w, p);
        bool printed = false;

        // The rise at the first downwind receptor starts from the stack
        // table's gas temperature; it may raise the working temperature, and
        // every later receptor starts from the raised value.  The part of
        // the rise that does not depend on the distance is computed once for
        // each of the two temperatures, when first needed.
        const float tableTemperature = stacks.stackTemperature[si];
        const float raisedTemperature = riseStackGasTemperature(tableTemperature, w.airTemperature);
        std::optional<PlumeRiseSetup> firstRise;
        std::optional<PlumeRiseSetup> laterRise;
        const auto riseSetup = [&](float temperature) {
            return plumeRiseSetup(riseHour, utop, exitVelocity, diameter, temperature);
        };
        PenetrationMemo penetrationMemo;
        std::optional<float> hcrit;
        // The dilution speed depends on the rise alone, which beyond the
        // distance to final rise is the same at every receptor.
        float lastDilutionRise = 0.0f;
        float lastDilutionSpeed = 0.0f;
        bool haveDilution = false;

        for (std::int32_t c = 0; c < candidateCount; ++c) {
            const std::int32_t r = candidates_[static_cast<std::size_t>(c)];
            const auto ri = static_cast<std::size_t>(r - 1);
            const ReceptorGeometry& where = where_[ri];
            const float x = where.x;

            const PlumeRiseSetup* setup;
            if (r == firstDownwind && !same(tableTemperature, raisedTemperature)) {
                if (!firstRise) firstRise = riseSetup(tableTemperature);
                setup = &*firstRise;
            } else {
                if (!laterRise) laterRise = riseSetup(raisedTemperature);
                setup = &*laterRise;
            }
            // A receptor far off the plume axis gets a Gaussian factor of 0
            // whatever the rise: skipped without it.
            if (mode.gaussian &&
                beyondGaussianCutOff(where.y, sigmaYBound(ambientY_[ri], x, w.deltaTheta, setup->riseBound, p)))
                continue;
            const PlumeRise rise = plumeRiseAt(*setup, x);
            const float dh = rise.rise;
            const float he = stackHeight + dh;

            float dilution = utop;
            if (dilutesAtPlumeHeight(p.dilutionWindOption)) {
                if (!haveDilution || !same(dh, lastDilutionRise)) {
                    lastDilutionSpeed = dilutionSpeed(level, stackHeight, dh, exponent, p);
                    lastDilutionRise = dh;
                    haveDilution = true;
                }
                dilution = lastDilutionSpeed;
            }
            if (dilution < 1.0f) dilution = 1.0f;

            const SigmaY sy = needSigmaY ? sigmaYFromAmbient(ambientY_[ri], x, w.deltaTheta, dh, p) : SigmaY{};
            const float fh = mode.gaussian ? gaussianFactor(where.y, sy.total) : sectorFactor_[ri];
            if (fh < 1e-20f) continue;
            if (!haveAmbientZ_[ri]) {
                ambientZ_[ri] = ambientSigmaZ(stab, x, w.turbulenceIntensityZ, p);
                haveAmbientZ_[ri] = true;
            }
            const SigmaZ sz = sigmaZFromAmbient(ambientZ_[ri], dh, p);
            const float penetration = penetrationMemo.get(rise.flux, rise.finalRise, [&] {
                return penetrationFraction(w.mixingHeight, stackHeight, rise.flux, rise.finalRise, utop,
                                           lidStability, p);
            });
            if (penetration >= 1.0f) {
                if (detailed && !printed)
                    writeStackBlock(listing, s, emissionRate, exitVelocity, rise.stackGasTemperature, 0.0f, utop,
                                    rise, penetration);
                break;
            }
            const float zr = receptors.receptorHeight[ri] - stacks.baseElevation;
            if (!hcrit) hcrit = criticalHeight(terrain, utop);
            const TerrainAdjustment t = terrainAdjustment(terrain, *hcrit, he, zr, x, dh, sz.total, p, passes_.get());
            if (detailed && !printed) {
                writeStackBlock(listing, s, emissionRate, exitVelocity, rise.stackGasTemperature, t.criticalHeight,
                                utop, rise, penetration);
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
