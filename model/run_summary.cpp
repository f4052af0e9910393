/*
 * Keeps the running counts of a run and its highest concentration, and turns them into summary
 * lines at the end. startExecute sets the mask of optional values in use, which hourRead needs to
 * count the missing ones, so it has to come before the hours. hourRead counts what was read,
 * hourWritten what was modelled, and write only reports the totals.
 */
#include "model/run_summary.hpp"

#include <bit>
#include <cstdio>

#include "common/text.hpp"

namespace model {

namespace {

// A format with a single conversion may be given too: printf ignores surplus arguments, so b then
// has no effect.
std::string formatted(const char* format, double a, double b = 0.0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

void ModelSummary::startExecute(const ModelParameters& p) {
    executeStarted_ = true;
    // The optional values in the order of HourInput::optionalSubstituted.
    const std::array<bool, 7> used = optionalValuesUsed(p);
    // Rebuilt from zero, so a later EXECUTE does not inherit bits from an earlier one. If values 0
    // and 2 are in use, the mask is 1 + 4 = 5.
    optionalUsed_ = 0;
    for (std::size_t k = 0; k < used.size(); ++k)
        if (used[k]) optionalUsed_ |= 1u << k;
}

void ModelSummary::hourRead(const HourInput& hour) {
    ++hoursRead_;
    // The missing data code holds digit k + 1 in its own decimal place for
    // the k-th required value.
    std::int32_t code = hour.missingDataCode;
    // The last digit belongs to the last value, so the loop runs backwards while the code is
    // divided down. A code of 10300 counts elements 2 and 0, mixing height and wind direction.
    for (std::size_t k = missing_.size(); k-- > 0;) {
        if (code % 10 != 0) ++missing_[k];
        code /= 10;
    }
    // Only substitutions of values in use count: bits 0110 under a mask of 0101 leave 0100, which
    // adds 1.
    optionalMissing_ += std::popcount(hour.optionalSubstituted & optionalUsed_);
    emissionsMissing_ += hour.emissionsSubstituted;
    if (hour.sequenceInterrupted) ++gaps_;
}

void ModelSummary::hourWritten(const HourInput& hour, const HourResult& result, const ReceptorSet& receptors) {
    ++hoursModelled_;
    // The hour's highest value first (the first receptor of several equal
    // ones), then whether it is the run's: the same receptor and hour as
    // taking the receptors one by one.
    if (receptors.receptorCount <= 0) return;
    std::size_t top = 0;
    for (std::size_t k = 1; k < static_cast<std::size_t>(receptors.receptorCount); ++k)
        if (result.chi[k] > result.chi[top]) top = k;
    const float chi = result.chi[top];
    // The flag lets the first hour in even if its highest value is 0. After that an equal value
    // does not replace the stored one, so the earliest hour is kept.
    if (haveHighest_ && !(chi > highest_)) return;
    haveHighest_ = true;
    highest_ = chi;
    highestReceptor_ = static_cast<std::int32_t>(top) + 1;
    // Name and coordinates are copied, not looked up at the end, because another POINTS section
    // may replace the receptor set before the summary is written.
    highestName_ = std::string(common::withoutBlanksAround(receptors.receptorName[top]));
    highestX_ = receptors.receptorX[top];
    highestY_ = receptors.receptorY[top];
    highestStamp_ = hour.stamp;
}

void ModelSummary::write(common::RunSummary& lines, common::Diagnostics& diagnostics,
                         const std::string& meteorologicalFile) const {
    // Warns only when EXECUTE began and no error stopped the run, since otherwise a count of zero
    // has another cause.
    if (executeStarted_ && !stoppedByError_ && hoursModelled_ == 0) {
        common::InputError at;
        at.unit = 0;
        at.fileName = meteorologicalFile;
        at.message = "no case-hour was modelled: the hourly data end before their first complete case-hour";
        diagnostics.warning(at);
    }
    lines.add("case-hours read", std::to_string(hoursRead_));
    lines.add("case-hours modelled", std::to_string(hoursModelled_));
    // The order must match the elements of missing_, which follow the digits of the missing data
    // code.
    static constexpr std::array<const char*, 5> names{"wind direction", "wind speed", "mixing height",
                                                      "stability class", "ambient temperature"};
    for (std::size_t k = 0; k < names.size(); ++k)
        lines.add(std::string("missing ") + names[k], std::to_string(missing_[k]));
    lines.add("missing optional values", std::to_string(optionalMissing_));
    lines.add("missing emission values", std::to_string(emissionsMissing_));
    lines.add("gaps in the hour sequence", std::to_string(gaps_));
    // Without a modelled receptor the stored place and hour mean nothing, so their lines are left
    // out.
    if (!haveHighest_) {
        lines.add("highest 1-hour concentration", "none");
        return;
    }
    lines.add("highest 1-hour concentration", formatted("%.5E g/m**3", static_cast<double>(highest_)));
    lines.add("highest receptor", std::to_string(highestReceptor_));
    lines.add("highest receptor name", highestName_);
    lines.add("highest receptor x, y (m)",
              formatted("%.1f %.1f", static_cast<double>(highestX_), static_cast<double>(highestY_)));
    lines.add("highest year, day, hour", std::to_string(highestStamp_.year) + " " + std::to_string(highestStamp_.day) +
                                             " " + std::to_string(highestStamp_.hour));
}

}  // namespace model
