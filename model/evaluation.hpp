// The evaluation of one case-hour: every emitting stack against every
// receptor, the detailed case listing, and the hour's concentration record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/concentration_file.hpp"
#include "model/hourly_weather.hpp"
#include "model/physics/geometry.hpp"
#include "model/physics/reflection.hpp"
#include "model/run.hpp"

namespace model {

class HourEvaluator {
public:
    explicit HourEvaluator(ModelRun& run) : run_(run), file_(run.files()) {}

    // `weather` is the case-hour's weather after substitution of missing
    // values; the per-hour defaults are applied to this copy only.
    void evaluateHour(HourlyWeather weather);

    const std::array<float, maxReceptors>& chi() const { return chi_; }

private:
    ModelRun& run_;
    ConcentrationFileWriter file_;
    std::array<float, maxReceptors> chi_{};

    // What every stack shares in an hour, because all stacks stand at one
    // source point: where each receptor lies in the wind, its ambient
    // spreads, and (with sector averaging) its horizontal factor.  Indexed
    // by receptor number - 1.
    std::array<ReceptorGeometry, maxReceptors> where_{};
    std::array<float, maxReceptors> ambientY_{};
    std::array<float, maxReceptors> ambientZ_{};
    std::array<bool, maxReceptors> haveAmbientZ_{};
    std::array<float, maxReceptors> sectorFactor_{};
    // The receptors that a stack evaluates in the hour, in receptor order:
    // the downwind ones, and with sector averaging only those inside the
    // sector.
    std::array<std::int32_t, maxReceptors> candidates_{};
    // Passes of the partial reflection, which receptors often share.
    // (About 100 KB, so kept off the stack.)
    std::unique_ptr<PassMemo> passes_ = std::make_unique<PassMemo>();
};

}  // namespace model
