// The evaluation of one case-hour: every emitting stack against every
// receptor, giving the concentrations and, with the detailed listing, the
// values of its rows.  It writes nothing; the hourly loop hands the result
// to the writers of the listing and of the concentration file.
//
// Threading.  An evaluation reads the run's Site (the parameters, the stack
// and receptor tables and the terrain table, all complete when EXECUTE
// starts and unchanged while hours are evaluated) and
// the hour's input, both through const references, and writes only the
// HourWorker and the HourResult it is given.  It uses no other mutable
// state: no statics, no record layer, no files.  So any number of hours may
// be evaluated at the same time on different threads, as long as each
// evaluation has a worker and a result of its own.  A worker may go from hour
// to hour in any order: what it keeps from one hour to the next (the memo of
// reflection passes) holds values that depend on their key alone, so a
// result never depends on which hours its worker evaluated before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/physics/dispersion.hpp"
#include "model/physics/geometry.hpp"
#include "model/physics/plume_rise.hpp"
#include "model/physics/reflection.hpp"
#include "model/physics/terrain_adjustment.hpp"
#include "model/site_data.hpp"
#include "model/sources.hpp"

namespace model {

// One stack's block of the detailed case listing.
struct StackBlock {
    std::int32_t stack = 0;  // stack number
    float emissionRate = 0.0f;
    float exitVelocity = 0.0f;
    float stackGasTemperature = 0.0f;  // as left by the rise
    float hcrit = 0.0f;                // of the first receptor evaluated; 0 when the stack was abandoned
    float utop = 0.0f;
    PlumeRise rise;  // flux, final rise and distance to final rise
    float penetration = 0.0f;
    // The stack was abandoned at full penetration before any receptor was
    // evaluated: the block stands alone, without a receptor table.
    bool abandoned = false;
    bool dilutionLine = false;  // PR004 option 1 or more
    float finalRiseDilutionSpeed = 0.0f;
    std::size_t lineCount = 0;  // receptor lines of this stack in HourResult::lines
};

// One receptor line of a stack's receptor table.
struct ReceptorLine {
    std::int32_t receptor = 0;  // receptor number
    float x = 0.0f;             // m
    float y = 0.0f;             // m
    float zr = 0.0f;            // height above the stack base, m
    TerrainAdjustment terrain;  // HE as possibly lowered, HEC, FVC, FVR, R
    SigmaY sigmaY;
    SigmaZ sigmaZ;
    float horizontalFactor = 0.0f;
    float contribution = 0.0f;  // this stack's, g/m3
};

// What an hour's evaluation gives.  The caller owns it and hands the same
// one to evaluation after evaluation: the vectors keep their capacity.
struct HourResult {
    // The concentration at every receptor slot (g/m3), summed over the
    // stacks; slots beyond the receptor count are 0.
    std::array<float, maxReceptors> chi{};
    // With PR025 1, the detailed case listing in the order it is printed:
    // the blocks of the stacks, each followed by its lineCount lines.
    // Empty otherwise.
    std::vector<StackBlock> blocks;
    std::vector<ReceptorLine> lines;
};

// The scratch of one evaluation at a time; the caller owns one per worker
// and hands it to every evaluation the worker runs.  Its arrays are
// indexed by receptor number - 1.  Nothing in it needs to be set up: each
// evaluation sets what it reads.
struct HourWorker {
    // What every stack shares in an hour, because all stacks stand at one
    // source point: where each receptor lies in the wind, its ambient
    // spreads, and (with sector averaging) its horizontal factor.
    std::array<ReceptorGeometry, maxReceptors> where{};
    std::array<float, maxReceptors> ambientY{};
    std::array<float, maxReceptors> ambientZ{};
    std::array<bool, maxReceptors> haveAmbientZ{};
    std::array<float, maxReceptors> sectorFactor{};
    // The receptors that a stack evaluates in the hour, in receptor order:
    // the downwind ones, and with sector averaging only those inside the
    // sector.
    std::array<std::int32_t, maxReceptors> candidates{};
    // Passes of the partial reflection, which receptors often share, also
    // from hour to hour.  (About 100 KB, so kept off the stack.)
    std::unique_ptr<PassMemo> passes = std::make_unique<PassMemo>();
};

// The order in which an hour's stack-receptor pairs are evaluated.  Both
// give the same results, bit for bit.
enum class EvaluationOrder {
    // The model's: what the receptors of an hour share across its stacks is
    // computed once (geometry, ambient spreads, the sector test), receptors
    // that cannot receive anything are dropped before their rise is
    // computed, and reflection passes are remembered.
    shared,
    // Each stack-receptor pair on its own, in the order the procedure is
    // written; only what depends on the hour alone, or on the stack and the
    // hour, is computed once.  Its math calls are the benchmark's floor of
    // one evaluation (bench/run.sh, kobu-one-by-one).
    oneByOne,
};

// Evaluates the case-hour of `weather` (after the substitution of missing
// values) and `emissions` (every stack's values in the hour) at `site` into
// `out`.  The per-hour defaults of the wind profile exponent and the
// potential temperature gradients are applied to the evaluation's own copy
// of the weather.
void evaluateHour(const HourlyWeather& weather, const StackEmissions& emissions, const Site& site,
                  HourWorker& worker, HourResult& out, EvaluationOrder order = EvaluationOrder::shared);

// As evaluateHour in the model's order, and each stack's contribution at
// each receptor (g/m3) into `byStack`: stack s at receptor r in
// byStack[(s - 1) * receptorCount + (r - 1)], stackCount x receptorCount
// values (more are left alone), 0 where the stack gives nothing.  They are
// the very values the evaluation adds into `out.chi`, so that summed over
// the stacks in stack order, from 0, they give `out.chi` bit for bit.
// A table too small is refused (std::invalid_argument).
void evaluateHourByStack(const HourlyWeather& weather, const StackEmissions& emissions, const Site& site,
                         HourWorker& worker, HourResult& out, std::span<float> byStack);

}  // namespace model
