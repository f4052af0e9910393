// The counts of a model run for its summary on standard error: case-hours
// read and modelled, missing values replaced by kind, gaps in the hour
// sequence, and the highest 1-hour concentration with where and when it
// was.  The hourly loop's writing hands it each hour, in case-hour order,
// before and after its records are written; nothing here is shared with the
// evaluation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/diagnostics.hpp"
#include "common/run_summary.hpp"
#include "model/evaluation.hpp"
#include "model/hourly.hpp"
#include "model/parameters.hpp"
#include "model/sources.hpp"

namespace model {

class ModelSummary {
public:
    // EXECUTE has started with these parameters.
    void startExecute(const ModelParameters& parameters);
    // A case-hour has been read and resolved, or ended in a fatal error.
    void hourRead(const HourInput& hour);
    // The case-hour last read ended the run in a fatal input error.
    void stoppedByInputError() { stoppedByError_ = true; }
    // A case-hour's records have been written.
    void hourWritten(const HourInput& hour, const HourResult& result, const ReceptorSet& receptors);

    // The summary's lines.  When EXECUTE ended normally without modelling a
    // case-hour, the warning that says so comes first; `meteorologicalFile`
    // is the hourly file's name, for it.
    void write(common::RunSummary& lines, common::Diagnostics& diagnostics,
               const std::string& meteorologicalFile) const;

    std::int32_t hoursRead() const { return hoursRead_; }
    std::int32_t hoursModelled() const { return hoursModelled_; }

private:
    bool executeStarted_ = false;
    bool stoppedByError_ = false;
    std::uint32_t optionalUsed_ = 0;  // bit k: the k-th optional weather value is used
    std::int32_t hoursRead_ = 0;
    std::int32_t hoursModelled_ = 0;
    // Wind direction, wind speed, mixing height, stability class, ambient
    // temperature: the hours each was missing.
    std::array<std::int32_t, 5> missing_{};
    std::int32_t optionalMissing_ = 0;
    std::int32_t emissionsMissing_ = 0;
    std::int32_t gaps_ = 0;

    bool haveHighest_ = false;
    float highest_ = 0.0f;  // g/m3
    std::int32_t highestReceptor_ = 0;
    std::string highestName_;
    float highestX_ = 0.0f;
    float highestY_ = 0.0f;
    HourStamp highestStamp_;
};

}  // namespace model
