/*
 * Turns the paths of a deck, a concentration file and, when given, a meteorological file into one
 * Inputs; a file that cannot be used raises an InputFailure. The deck comes first, because each
 * concentration record is checked against its receptor count. The number of records and the window
 * then fix how many hours the meteorological file must supply. That file is read twice: loadHours
 * collects the stamps that date the records, and compareWeather sets its weather against the
 * record headers, so the headers, record count and timeline must be in place before it runs.
 * Doubts that do not stop the loading go to `notes`.
 */
#include "results/inputs.hpp"

#include <cmath>
#include <fstream>
#include <streambuf>
#include <utility>
#include <variant>

#include "common/errors.hpp"
#include "common/null_stream.hpp"
#include "common/numbers.hpp"
#include "common/text_io.hpp"
#include "common/unformatted.hpp"
#include "model/hourly.hpp"
#include "results/kobu_results.hpp"
#include "tools/diagnostics.hpp"

namespace results {

namespace {

// The line end is part of the message, because runChecked prints what() of an InputFailure as it
// stands and adds nothing.
std::string fileError(const std::string& file, const std::string& text) {
    return tools::diagnosticLine(programName, tools::Kind::error, text, {file}) + "\n";
}

model::Site loadDeck(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputFailure(fileError(path, "cannot open the input deck"));
    common::NullStream listing;
    model::SiteLoad loaded = model::loadSite(in, listing, path);
    if (auto* error = std::get_if<model::DeckError>(&loaded))
        throw InputFailure(tools::deckDiagnostic(programName, *error));
    // The error alternative is ruled out above, so the get cannot throw; the site is moved out of
    // the variant rather than copied.
    return std::get<model::Site>(std::move(loaded));
}

// "NaN", "+inf" or "-inf".
std::string nonFiniteText(float value) {
    // NaN has to be tested first: it compares false with everything and would come out as "-inf"
    // below. Callers pass only values that failed std::isfinite.
    if (std::isnan(value)) return "NaN";
    return value > 0.0f ? "+inf" : "-inf";
}

// Appends each record's values to one flat vector, so receptor r of record n (both from 0) stands
// at n * receptors + r: with 3 receptors the second record starts at index 3.
void loadConcentrations(const std::string& path, std::int32_t deckReceptors, Inputs& inputs, std::ostream& notes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputFailure(fileError(path, "cannot open the concentration file"));
    common::UnformattedInput file(in, 8);
    common::ConcentrationRecord record;
    Concentrations& values = inputs.values;
    values.receptors = deckReceptors;
    try {
        std::int32_t number = 0;
        // The loop tests whether a length is present, not its value, so a record of 0 bytes still
        // enters and is checked; no length ends the reading.
        while (const std::optional<std::size_t> length = common::readAnyConcentrationRecord(file, record)) {
            ++number;
            // The receptor count follows from the length alone: 28 bytes are 16 and 3 times 4, so
            // 3 receptors, while 30 bytes fit no count and give a negative result.
            const std::int32_t receptors = common::concentrationReceptorsIn(*length);
            if (receptors < 0)
                throw InputFailure(fileError(
                    path, "not a concentration file: record " + std::to_string(number) + " is " +
                              std::to_string(*length) + " bytes long, not 16 bytes and 4 for each of 0 to 400 receptors"));
            if (receptors != deckReceptors)
                throw InputFailure(fileError(
                    path, "record " + std::to_string(number) + " holds " + std::to_string(receptors) +
                              " receptors, the deck's POINTS section " + std::to_string(deckReceptors)));
            // One header per record keeps headers[n] in step with record n of the values;
            // compareWeather indexes it that way.
            inputs.headers.push_back(record.header);
            const auto chi = record.values();
            // kobu, AVERAGE and SEQADD write finite values only; any other
            // would stop the ranking and the maps making sense.
            for (std::size_t r = 0; r < chi.size(); ++r)
                if (!std::isfinite(chi[r]))
                    throw InputFailure(fileError(path, "record " + std::to_string(number) + ", receptor " +
                                                           std::to_string(r + 1) + ": " + nonFiniteText(chi[r]) +
                                                           " is not a concentration (is the file damaged?)"));
            values.chi.insert(values.chi.end(), chi.begin(), chi.end());
        }
        values.records = number;
    } catch (const common::RuntimeError& error) {
        // Only the record layer's errors are reworded here. The InputFailures thrown in the loop
        // are of an unrelated type and pass through with their more exact text.
        throw InputFailure(fileError(path, "not a concentration file: " + error.text()));
    }
    if (values.records == 0) throw InputFailure(fileError(path, "the concentration file holds no records"));
    // Asked only once the loop has reached the end. The records read are kept, and the flag lets
    // later code repeat the doubt.
    if (file.endedWithoutMark()) {
        inputs.concentrationsEndWithoutMark = true;
        notes << tools::diagnosticLine(programName, tools::Kind::warning,
                                       "the file ends without its end mark (the byte 130): the run that wrote it may "
                                       "have been cut short, and its last records may be missing",
                                       {path})
              << "\n";
    }
}

// Returns the stamps of all readable hours, not just the needed ones, so that the caller can tell
// when the file is longer than the records require.
std::vector<model::HourStamp> loadHours(const std::string& path, const model::ModelParameters& parameters,
                                        std::int32_t needed) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputFailure(fileError(path, "cannot open the hourly meteorological file"));
    common::TextInput file(in, 7, path);
    std::vector<model::HourStamp> hours;
    model::HourStamp stamp;
    model::HourlyWeather weather;
    while (true) {
        const model::ReadOutcome outcome = model::readMeteorologicalRecord(file, parameters, stamp, weather);
        if (outcome == model::ReadOutcome::endOfFile) break;
        // Whether an unreadable record is fatal depends on its place: with 24 hours needed, a bad
        // 25th record just ends the list, but a bad 24th leaves 23 hours and is an error.
        if (outcome == model::ReadOutcome::conversionError) {
            // The model stopped at this record: the records come from the
            // hours before it.
            if (static_cast<std::int32_t>(hours.size()) >= needed) break;
            throw InputFailure(tools::diagnosticLine(programName, tools::Kind::error,
                                                     "this hourly record cannot be read, and the concentration file "
                                                     "needs " + std::to_string(needed) + " hours",
                                                     {path, file.recordNumber()}) +
                               "\n");
        }
        hours.push_back(stamp);
    }
    if (static_cast<std::int32_t>(hours.size()) < needed)
        throw InputFailure(fileError(path, "the hourly meteorological file has " + std::to_string(hours.size()) +
                                               " hours, the concentration file needs " + std::to_string(needed) +
                                               ": it is not the file the model read"));
    return hours;
}

// Where a valid weather value of the meteorological file disagrees with the
// header of its record (the model writes them rounded, after replacing
// missing values), the file was probably not the one the model read.
void compareWeather(const std::string& path, const model::ModelParameters& parameters, const Inputs& inputs,
                    std::ostream& notes) {
    std::ifstream in(path, std::ios::binary);
    common::TextInput file(in, 7, path);
    model::HourStamp stamp;
    model::HourlyWeather weather;
    // Taken from the timeline, which loadInputs must therefore have set already.
    const std::int32_t window = inputs.timeline.window();
    std::int32_t differing = 0;
    std::int32_t first = 0;
    // Each record is matched to the last hour of its window. With 100 records and a window of 3,
    // hours 1 to 102 are read: hour 3 goes with record 0 and hour 102 with record 99.
    for (std::int32_t hour = 1; hour < inputs.values.records + window; ++hour) {
        if (model::readMeteorologicalRecord(file, parameters, stamp, weather) != model::ReadOutcome::record) break;
        const std::int32_t record = hour - window;  // from 0
        // The first window - 1 hours complete no record, but they must still be read to move the
        // file forward.
        if (record < 0) continue;
        const common::ConcentrationHeader& header = inputs.headers[static_cast<std::size_t>(record)];
        const bool stabilityDiffers = model::isValid(model::WeatherField::stabilityClass,
                                                     static_cast<float>(weather.stabilityClass)) &&
                                      weather.stabilityClass != header.stab;
        // The direction is rounded before comparing, or a fractional one would differ from the
        // header's whole number even in the right file.
        const bool directionDiffers = model::isValid(model::WeatherField::windDirection, weather.windDirection) &&
                                      common::roundToInteger(weather.windDirection) != header.dir;
        if (stabilityDiffers || directionDiffers) {
            // Kept counting from 1, as the message shows it.
            if (differing == 0) first = record + 1;
            ++differing;
        }
    }
    if (differing > 0)
        notes << tools::diagnosticLine(programName, tools::Kind::warning,
                                       "the wind direction or stability class of " + std::to_string(differing) +
                                           " of " + std::to_string(inputs.values.records) +
                                           " records (the first: record " + std::to_string(first) +
                                           ") differs from this file's hour: is it the file the model read?",
                                       {path})
              << "\n";
}

}  // namespace

Inputs loadInputs(const std::string& deckPath, const std::string& concentrationPath,
                  const std::optional<std::string>& meteorologyPath, std::int32_t window, std::ostream& notes) {
    Inputs inputs;
    inputs.deckPath = deckPath;
    inputs.concentrationPath = concentrationPath;
    inputs.site = loadDeck(deckPath);
    loadConcentrations(concentrationPath, inputs.site.receptors.receptorCount, inputs, notes);
    const std::int32_t records = inputs.values.records;
    // Running averages overlap, each record starting one hour after the last: 100 records over 24
    // hours span 123 hours, not 2400.
    const std::int32_t needed = records + window - 1;
    if (!meteorologyPath) {
        inputs.timeline = Timeline::counted(records, window);
        return inputs;
    }
    inputs.meteorologyPath = *meteorologyPath;
    const std::vector<model::HourStamp> hours = loadHours(*meteorologyPath, inputs.site.parameters, needed);
    inputs.meteorologyHours = static_cast<std::int32_t>(hours.size());
    // loadHours has made sure that there are at least `needed` hours here.
    inputs.timeline = Timeline::dated(hours, records, window);
    if (inputs.meteorologyHours > needed) {
        const std::int32_t extra = inputs.meteorologyHours - needed;
        std::string text = "the file has " + std::to_string(inputs.meteorologyHours) + " hours and the " +
                           std::to_string(records) + " records are matched to the first " + std::to_string(needed);
        // Running averages over N hours leave N - 1 fewer records than hours. So 8760 hours
        // against 8737 records read with window 1 give an extra of 23, and the hint proposes
        // --window 24; a larger surplus gets no hint.
        if (window == 1 && extra + 1 <= 24)
            text += " (a file written by AVERAGE over " + std::to_string(extra + 1) + " hours needs --window " +
                    std::to_string(extra + 1) + ")";
        notes << tools::diagnosticLine(programName, tools::Kind::note, text, {*meteorologyPath}) << "\n";
    }
    compareWeather(*meteorologyPath, inputs.site.parameters, inputs, notes);
    return inputs;
}

}  // namespace results
