// The evaluation of one case-hour: every emitting stack against every
// receptor, the detailed case listing, and the hour's concentration record.
#pragma once

#include <array>

#include "model/concentration_file.hpp"
#include "model/hourly_weather.hpp"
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
};

}  // namespace model
