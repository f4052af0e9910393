#include "model/evaluation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/physics/constants.hpp"
#include "model/physics/stability_class.hpp"
#include "model/physics/wind_profile.hpp"

namespace model {

namespace {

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

// The per-hour defaults of the wind profile exponent and the potential
// temperature gradients, applied to the evaluation's copy of the weather.
void applyHourlyDefaults(HourlyWeather& w, const ModelParameters& p) {
    const std::int32_t stab = w.stabilityClass;
    const bool stable = stab == 5 || stab == 6;
    if (p.hourlyProfileExponent == 0) w.wspdExponent = p.profileExponent[stabilityIndex(stab)];
    if (p.hourlyVptgForRise == 0 && stable) w.vptgPlume = p.defaultVptg[static_cast<std::size_t>(stab - 5)];
    if (p.hourlyVptgForHcrit == 0 && stable) w.vptgHcrit = p.defaultVptg[static_cast<std::size_t>(stab - 5)];
}

// What every stack and receptor of an hour shares: the trigonometry of the
// wind direction, the lid stability, and the hour's parts of the
// horizontal factor, the terrain adjustment, the plume rise, the wind
// profile and the dilution speed.
struct HourSetup {
    float exponent;
    float sinTheta;
    float cosTheta;
    float lidStability;
    HorizontalMode mode;
    TerrainHour terrain;
    PlumeRiseHour rise;
    ProfileCeilings ceilings;
    DilutionLevel level;
};

// Applies the per-hour defaults to `w`, then sets up the hour from it.
HourSetup setUpHour(HourlyWeather& w, const TerrainTable& terrain, float baseElevation, const ModelParameters& p) {
    applyHourlyDefaults(w, p);
    const float theta = w.windDirection * radiansPerDegree;
    const ProfileCeilings ceilings = profileCeilings(w, p);
    return HourSetup{w.wspdExponent,
                     std::sin(theta),
                     std::cos(theta),
                     p.vptgAboveLid * gravity / w.airTemperature,
                     horizontalMode(w.stabilityClass, p),
                     terrainHour(w, terrain, baseElevation, p),
                     plumeRiseHour(w.stabilityClass, w.airTemperature, w.vptgPlume, p),
                     ceilings,
                     dilutionLevel(ceilings, w, p)};
}

// The full-penetration rule.  When the whole plume of a stack is above the
// mixing lid at a receptor (P of 1 or more), the stack is abandoned for the
// hour: this receptor and every later one get nothing from it, although in
// a stable hour a later receptor may have another final rise, and with it
// another P.  True when the stack ends here.
bool endsStackAtFullPenetration(float penetration) { return penetration >= 1.0f; }

// The records of the detailed case listing, as values.
StackBlock stackBlock(std::int32_t stack, float emissionRate, float exitVelocity, float hcrit, float utop,
                      const PlumeRise& rise, float penetration) {
    StackBlock block;
    block.stack = stack;
    block.emissionRate = emissionRate;
    block.exitVelocity = exitVelocity;
    block.stackGasTemperature = rise.stackGasTemperature;
    block.hcrit = hcrit;
    block.utop = utop;
    block.rise = rise;
    block.penetration = penetration;
    return block;
}

ReceptorLine receptorLine(std::int32_t receptor, const ReceptorGeometry& where, float zr, const TerrainAdjustment& t,
                          const SigmaY& sy, const SigmaZ& sz, float fh, float contribution) {
    ReceptorLine line;
    line.receptor = receptor;
    line.x = where.x;
    line.y = where.y;
    line.zr = zr;
    line.terrain = t;
    line.sigmaY = sy;
    line.sigmaZ = sz;
    line.horizontalFactor = fh;
    line.contribution = contribution;
    return line;
}

// Each stack's contribution at every receptor of an hour: a row of
// receptors for each stack, stack si (from 0) at receptor ri.
struct StackTable {
    std::span<float> values;
    std::size_t row;  // receptors
    void clear() const { std::fill(values.begin(), values.end(), 0.0f); }
    void keep(std::size_t si, std::size_t ri, float contribution) const { values[si * row + ri] = contribution; }
};

// The two orders are one body with the places where they differ marked,
// rather than one body over a class for each order holding what differs
// (which receptors a stack takes, its rise setup, the dilution speed, the
// spreads): written that way, and measured by bench/run.sh, the model's
// order took 1.7 more instructions per stack-receptor-hour with Gaussian
// spreads (K3), most of them in the pairs the Gaussian cut-off skips, and
// 0.2 more in K1 and K2.
//
// Each stack's contribution is kept besides its sum when a StackTable is
// given.  The model's run gives none, and then the pack is empty and its
// instance the very code it was before the table existed (a flag or a
// table that does nothing, as an argument, changed the code the compiler
// makes of the model's order and cost K3 0.5 instructions per
// stack-receptor-hour).
template <EvaluationOrder order, class... Table>
void evaluate(const HourlyWeather& weather, const StackEmissions& emissions, const Site& site, HourWorker& worker,
              HourResult& out, const Table&... table) {
    static_assert(sizeof...(Table) == 0 || (order == EvaluationOrder::shared && sizeof...(Table) == 1));
    // In the shared order the receptors of the hour are gone through once
    // for all stacks; in the one-by-one order every stack takes every
    // receptor from the start.  The places where the two differ are marked.
    constexpr bool shared = order == EvaluationOrder::shared;
    const ModelParameters& p = site.parameters;
    const StackSet& stacks = site.stacks;
    const ReceptorSet& receptors = site.receptors;
    const bool detailed = p.detailedPrint == 1;
    HourlyWeather w = weather;
    const HourSetup hour = setUpHour(w, site.terrain, stacks.baseElevation, p);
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
    const float baseElevation = stacks.baseElevation;
    const float deltaTheta = w.deltaTheta;
    const float turbulenceIntensityZ = w.turbulenceIntensityZ;
    PassMemo* const passes = shared ? worker.passes.get() : nullptr;

    out.chi.fill(0.0f);
    (table.clear(), ...);
    out.blocks.clear();
    out.lines.clear();
    // SIGMA-Y counts only in the Gaussian form of the horizontal factor and
    // in the listing.
    const bool needSigmaY = mode.gaussian || detailed;

    // Shared: receptor geometry, once for all stacks.  An upwind receptor is
    // skipped by every stack; with sector averaging the horizontal factor
    // does not depend on the spread, so a receptor outside the sector is
    // skipped by every stack as well, and the rise and spreads it would have
    // had are never needed.  The first downwind receptor is noted all the
    // same: at it the working stack gas temperature is raised (see below).
    std::int32_t candidateCount = 0;
    std::int32_t firstDownwind = 0;
    if constexpr (shared) {
        for (std::int32_t r = 1; r <= receptors.receptorCount; ++r) {
            const auto ri = static_cast<std::size_t>(r - 1);
            const ReceptorGeometry where = receptorGeometry(stacks.sourceX, stacks.sourceY, receptors.receptorX[ri],
                                                            receptors.receptorY[ri], sinTheta, cosTheta);
            if (where.upwind) continue;
            if (firstDownwind == 0) firstDownwind = r;
            if (!mode.gaussian) {
                const float fh = sectorFactor(mode.sectorTangent, where.x, where.y);
                if (fh < 1e-20f) continue;
                worker.sectorFactor[ri] = fh;
            }
            worker.where[ri] = where;
            if (needSigmaY) worker.ambientY[ri] = ambientSigmaY(stab, where.x, w.turbulenceIntensityY, p);
            worker.haveAmbientZ[ri] = false;
            worker.candidates[static_cast<std::size_t>(candidateCount++)] = r;
        }
    }
    const std::int32_t receptorsPerStack = shared ? candidateCount : receptors.receptorCount;

    for (std::int32_t s = 1; s <= stacks.stackCount && receptorsPerStack > 0; ++s) {
        const auto si = static_cast<std::size_t>(s - 1);
        const float stackHeight = stacks.stackHeight[si];
        const float diameter = stacks.diameter[si];
        const float emissionRate = emissions[si].emissionRate;
        if (emissionRate <= 0.0f) continue;
        const float exitVelocity = emissions[si].exitVelocity;
        const float utop = stackTopWindSpeed(stackHeight, ceilings, w, p);
        bool printed = false;

        // The rise raises a stack gas that is not 0.1 K warmer than the air,
        // and each receptor starts from the working temperature the one
        // before it left: the first downwind receptor from the stack table's
        // temperature, every later one from the raised value.  The part of
        // the rise that does not depend on the distance is computed once for
        // each of the two temperatures, when first needed.
        const float tableTemperature = emissions[si].stackTemperature;
        const float raisedTemperature = riseStackGasTemperature(tableTemperature, w.airTemperature);
        float workingTemperature = tableTemperature;  // one by one: carried from receptor to receptor
        std::optional<PlumeRiseSetup> tableRise;
        std::optional<PlumeRiseSetup> raisedRise;
        const auto riseSetup = [&](float temperature) {
            return plumeRiseSetup(riseHour, utop, exitVelocity, diameter, temperature);
        };
        PenetrationMemo penetrationMemo;
        std::optional<float> hcrit;
        // Shared: the dilution speed depends on the rise alone, which beyond
        // the distance to final rise is the same at every receptor.
        float lastDilutionRise = 0.0f;
        float lastDilutionSpeed = 0.0f;
        bool haveDilution = false;

        for (std::int32_t c = 0; c < receptorsPerStack; ++c) {
            const std::int32_t r = shared ? worker.candidates[static_cast<std::size_t>(c)] : c + 1;
            const auto ri = static_cast<std::size_t>(r - 1);
            ReceptorGeometry where;
            if constexpr (shared) {
                where = worker.where[ri];
            } else {
                where = receptorGeometry(stacks.sourceX, stacks.sourceY, receptors.receptorX[ri],
                                         receptors.receptorY[ri], sinTheta, cosTheta);
                if (where.upwind) continue;
            }
            const float x = where.x;

            const PlumeRiseSetup* setup;
            if constexpr (shared) {
                if (r == firstDownwind && !same(tableTemperature, raisedTemperature)) {
                    if (!tableRise) tableRise = riseSetup(tableTemperature);
                    setup = &*tableRise;
                } else {
                    if (!raisedRise) raisedRise = riseSetup(raisedTemperature);
                    setup = &*raisedRise;
                }
                // A receptor far off the plume axis gets a Gaussian factor of
                // 0 whatever the rise: skipped without it.
                if (mode.gaussian && beyondGaussianCutOff(where.y, sigmaYBound(worker.ambientY[ri], x, deltaTheta,
                                                                               setup->riseBound, p)))
                    continue;
            } else {
                std::optional<PlumeRiseSetup>& slot =
                    same(workingTemperature, tableTemperature) ? tableRise : raisedRise;
                if (!slot) slot = riseSetup(workingTemperature);
                setup = &*slot;
            }
            const PlumeRise rise = plumeRiseAt(*setup, x);
            if constexpr (!shared) workingTemperature = rise.stackGasTemperature;
            const float dh = rise.rise;
            const float he = stackHeight + dh;

            float dilution = utop;
            if (dilutesAtPlumeHeight(p.dilutionWindOption)) {
                if constexpr (shared) {
                    if (!haveDilution || !same(dh, lastDilutionRise)) {
                        lastDilutionSpeed = dilutionSpeed(level, stackHeight, dh, exponent, p);
                        lastDilutionRise = dh;
                        haveDilution = true;
                    }
                    dilution = lastDilutionSpeed;
                } else {
                    dilution = dilutionSpeed(level, stackHeight, dh, exponent, p);
                }
            }
            if (dilution < 1.0f) dilution = 1.0f;

            SigmaY sy;
            float fh;
            if constexpr (shared) {
                if (needSigmaY) sy = sigmaYFromAmbient(worker.ambientY[ri], x, deltaTheta, dh, p);
                fh = mode.gaussian ? gaussianFactor(where.y, sy.total) : worker.sectorFactor[ri];
            } else {
                sy = sigmaY(stab, x, deltaTheta, dh, w.turbulenceIntensityY, p);
                fh = mode.gaussian ? gaussianFactor(where.y, sy.total)
                                   : sectorFactor(mode.sectorTangent, where.x, where.y);
            }
            if (fh < 1e-20f) continue;
            SigmaZ sz;
            if constexpr (shared) {
                if (!worker.haveAmbientZ[ri]) {
                    worker.ambientZ[ri] = ambientSigmaZ(stab, x, turbulenceIntensityZ, p);
                    worker.haveAmbientZ[ri] = true;
                }
                sz = sigmaZFromAmbient(worker.ambientZ[ri], dh, p);
            } else {
                sz = sigmaZ(stab, x, dh, turbulenceIntensityZ, p);
            }
            const float penetration = penetrationMemo.get(rise.flux, rise.finalRise, [&] {
                return penetrationFraction(w.mixingHeight, stackHeight, rise.flux, rise.finalRise, utop,
                                           lidStability, p);
            });
            if (endsStackAtFullPenetration(penetration)) {
                // A stack that ends before any of its receptors was evaluated
                // has its block alone, with HCRIT 0 and this receptor's values.
                if (detailed && !printed) {
                    out.blocks.push_back(stackBlock(s, emissionRate, exitVelocity, 0.0f, utop, rise, penetration));
                    out.blocks.back().abandoned = true;
                }
                break;
            }
            const float zr = receptors.receptorHeight[ri] - baseElevation;
            if (!hcrit) hcrit = criticalHeight(terrain, utop);
            const TerrainAdjustment t = terrainAdjustment(terrain, *hcrit, he, zr, x, dh, sz.total, p, passes);
            if (detailed && !printed) {
                StackBlock block = stackBlock(s, emissionRate, exitVelocity, t.criticalHeight, utop, rise, penetration);
                if (dilutesAtPlumeHeight(p.dilutionWindOption)) {
                    float finalRiseDilutionSpeed = dilutionSpeed(level, stackHeight, rise.finalRise, exponent, p);
                    if (finalRiseDilutionSpeed < 1.0f) finalRiseDilutionSpeed = 1.0f;
                    block.dilutionLine = true;
                    block.finalRiseDilutionSpeed = finalRiseDilutionSpeed;
                }
                out.blocks.push_back(block);
                printed = true;
            }
            const float contribution = emissionRate * fh * std::min(t.conventionalFactor, t.reflectionFactor) /
                                       dilution * (1.0f - penetration);
            if (detailed) {
                out.lines.push_back(receptorLine(r, where, zr, t, sy, sz, fh, contribution));
                ++out.blocks.back().lineCount;
            }
            (table.keep(si, ri, contribution), ...);
            out.chi[ri] += contribution;
        }
    }
}

}  // namespace

void evaluateHour(const HourlyWeather& weather, const StackEmissions& emissions, const Site& site,
                  HourWorker& worker, HourResult& out, EvaluationOrder order) {
    if (order == EvaluationOrder::oneByOne)
        evaluate<EvaluationOrder::oneByOne>(weather, emissions, site, worker, out);
    else
        evaluate<EvaluationOrder::shared>(weather, emissions, site, worker, out);
}

void evaluateHourByStack(const HourlyWeather& weather, const StackEmissions& emissions, const Site& site,
                         HourWorker& worker, HourResult& out, std::span<float> byStack) {
    const auto needed = static_cast<std::size_t>(site.stacks.stackCount) *
                        static_cast<std::size_t>(site.receptors.receptorCount);
    if (byStack.size() < needed)
        throw std::invalid_argument("evaluateHourByStack: a table of " + std::to_string(byStack.size()) +
                                    " values for " + std::to_string(needed) + " stack-receptor pairs");
    const auto row = static_cast<std::size_t>(site.receptors.receptorCount);
    evaluate<EvaluationOrder::shared>(weather, emissions, site, worker, out, StackTable{byStack.first(needed), row});
}

}  // namespace model
