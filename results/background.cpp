/*
 * Holds a background in ug/m3, either one constant or a map of hours read from a CSV file, and
 * adds it to a run's concentrations in g/m3. The two factories fill the object; perRecord then
 * matches it to a run's timeline and converts it to one g/m3 value a record, and addBackground
 * adds that vector to the concentrations in place. Because the unit changes only in perRecord,
 * whatever reads the stored values directly gets ug/m3. Input that cannot be used is thrown as an
 * InputFailure carrying a finished diagnostic line.
 */
#include "results/background.hpp"

#include <cmath>
#include <fstream>

#include "results/inputs.hpp"
#include "results/kobu_results.hpp"
#include "tools/csv.hpp"
#include "tools/diagnostics.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

InputFailure failure(const std::string& text, const tools::Place& place) {
    return InputFailure(tools::diagnosticLine(programName, tools::Kind::error, text, place) + "\n");
}

const char* const columns[] = {"year", "day", "hour", "background_ugm3"};

// Case and surrounding blanks are ignored, but all four names must stand in this order; anything
// else is taken as data.
bool isHeading(const tools::CsvRecord& record) {
    if (record.fields.size() != 4) return false;
    for (std::size_t c = 0; c < 4; ++c)
        if (tools::lowerCase(tools::trimmed(record.fields[c].text)) != columns[c]) return false;
    return true;
}

// A whole number from `low` to `high`.
std::optional<std::int32_t> wholeNumber(const std::string& text, std::int32_t low, std::int32_t high) {
    const std::optional<double> value = tools::parsedNumber(text);
    // The range is tested before the cast, so the conversion to 32 bits cannot overflow. A
    // fraction such as 1.5 is refused, not rounded.
    if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace

float gramsPerCubicMetre(float microgramsPerCubicMetre) {
    // The division is done in double and rounded to float at the end, since 1.0e6 is exact while a
    // factor of 1e-6 would not be.
    return static_cast<float>(static_cast<double>(microgramsPerCubicMetre) / 1.0e6);
}

Background Background::constant(float microgramsPerCubicMetre) {
    Background background;
    background.constant_ = microgramsPerCubicMetre;
    return background;
}

Background Background::fromFile(const std::string& path) {
    Background background;
    background.path_ = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw failure("cannot read the background file", {path});
    tools::CsvReader reader(in, true);
    // Only the very first record may be a heading; the flag is cleared by whichever record comes
    // first, so a later heading row is read as data.
    bool first = true;
    while (const std::optional<tools::CsvRecord> record = reader.next()) {
        const tools::Place place{path, record->line};
        if (first && isHeading(*record)) {
            first = false;
            continue;
        }
        first = false;
        if (record->fields.size() != 4)
            throw failure("a line of the background file is year,day,hour,background_ugm3, not '" + record->text + "'",
                          place);
        const std::optional<std::int32_t> year = wholeNumber(record->fields[0].text, 0, 99);
        const std::optional<std::int32_t> day = wholeNumber(record->fields[1].text, 1, 366);
        // Hours 0 and 24 are both accepted and stay different keys: day 1 hour 24 is not merged
        // with day 2 hour 0.
        const std::optional<std::int32_t> hour = wholeNumber(record->fields[2].text, 0, 24);
        if (!year || !day || !hour)
            throw failure("the year (0 to 99), day (1 to 366) and hour (0 to 24) of '" + record->text +
                              "' are not those of an hour of a meteorological file",
                          place);
        const std::optional<double> value = tools::parsedNumber(record->fields[3].text);
        // The upper bound turns away infinity and lies below the largest float, about 3.4e38, so
        // the narrowing below stays in range.
        if (!value || *value < 0.0 || *value > 1.0e30)
            throw failure("the background '" + tools::trimmed(record->fields[3].text) +
                              "' is not a number of ug/m3 from 0 up",
                          place);
        // emplace keeps the entry already there and reports false, which is how a repeated hour is
        // found.
        if (!background.hourly_.emplace(std::tuple{*year, *day, *hour}, static_cast<float>(*value)).second)
            throw failure("year " + std::to_string(*year) + ", day " + std::to_string(*day) + ", hour " +
                              std::to_string(*hour) + " is given twice",
                          place);
    }
    if (background.hourly_.empty()) throw failure("the background file holds no hours", {path});
    return background;
}

std::vector<float> Background::perRecord(const Timeline& timeline, const std::string& runName) const {
    std::vector<float> background(static_cast<std::size_t>(timeline.records()), 0.0f);
    // A constant is handled before the checks on dates and averaging window, so it also serves
    // undated runs and running averages.
    if (constant_) {
        const float grams = gramsPerCubicMetre(*constant_);
        for (float& value : background) value = grams;
        return background;
    }
    // Without a background the result is a zero for each record, not an empty vector.
    if (path_.empty()) return background;
    if (!timeline.isDated())
        throw failure("an hourly background needs the meteorological file of " + runName + ", whose hours it follows",
                      {path_});
    if (timeline.window() > 1)
        throw failure("an hourly background cannot be added to running averages (--window " +
                          std::to_string(timeline.window()) + "): it is added to each hour before averaging",
                      {path_});
    for (std::int32_t k = 0; k < timeline.records(); ++k) {
        const model::HourStamp& hour = timeline.clock(k);
        // The match is exact on year, day and hour as the timeline gives them, so the years must
        // be in the file's 0 to 99 form. One hour not found fails the whole run.
        const auto found = hourly_.find({hour.year, hour.day, hour.hour});
        if (found == hourly_.end())
            throw failure("no background for year " + std::to_string(hour.year) + ", day " + std::to_string(hour.day) +
                              ", hour " + std::to_string(hour.hour) + " (record " + std::to_string(k + 1) + " of " +
                              runName + ")",
                          {path_});
        background[static_cast<std::size_t>(k)] = gramsPerCubicMetre(found->second);
    }
    return background;
}

void addBackground(Concentrations& values, const std::vector<float>& background) {
    const auto receptors = static_cast<std::size_t>(values.receptors);
    for (std::size_t k = 0; k < background.size(); ++k) {
        // Values lie record by record with the receptors side by side: with 100 receptors, record
        // index 2 starts at element 200. The vector must not hold more records than the
        // concentrations; an empty one changes nothing.
        float* chi = values.chi.data() + k * receptors;
        for (std::size_t r = 0; r < receptors; ++r) chi[r] = chi[r] + background[k];
    }
}

}  // namespace results
