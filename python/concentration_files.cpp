// Concentration files read and written for Python: kobu.read_concentrations
// and kobu.write_concentrations (their Python halves are in kobu/__init__.py).
#include "python/concentration_files.hpp"

#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>

#include "common/concentration_record.hpp"
#include "common/files.hpp"
#include "common/listing.hpp"
#include "model/hourly.hpp"
#include "python/sites.hpp"

namespace kobu_python {

namespace {

// kobu-results reads the concentration file as its unit 8, as postkobu does.
constexpr int concentrationUnit = 8;
constexpr int writtenUnit = 9;
constexpr int meteorologicalUnit = 7;

// Blames the file itself: kind runTime reaches Python as kobu.RunError. No line is passed, so the
// diagnostic is about the file as a whole, and the number of a faulty record has to be part of
// `why`.
Diagnostic notConcentrations(std::string_view program, const std::string& name, const std::string& why) {
    return fileDiagnostic(Diagnostic::Kind::runTime, program, "not a concentration file: " + why, name);
}

}  // namespace

// One pass over the file, appending each accepted record to two flat arrays. These can be indexed
// as [record * receptors + receptor - 1] only while the width is constant, hence the count checks
// before anything is appended. Three records of 2 receptors give 6 values in chi and 12 numbers in
// headers.
ConcentrationRecords decodeConcentrations(common::UnformattedInput& file, const std::string& name,
                                          std::optional<std::int32_t> deck, std::string_view program,
                                          std::uintmax_t bytes) {
    ConcentrationRecords out;
    // What a file without records keeps: 0 records by the deck's count, or 0 by 0 without a deck.
    out.receptors = deck.value_or(0);
    // A file holds little more than its values: four bytes each.
    if (bytes > 0) out.chi.reserve(static_cast<std::size_t>(bytes / 4));
    common::ConcentrationRecord record;
    try {
        while (const std::optional<std::size_t> length = common::readAnyConcentrationRecord(file, record)) {
            const std::int32_t number = out.records + 1;
            // The count comes from the record's length alone: 416 bytes are the 16 of the header
            // and 400 of values, so 100 receptors. A negative result means that no permitted count
            // gives this length.
            const std::int32_t held = common::concentrationReceptorsIn(*length);
            if (held < 0)
                throw Failure(notConcentrations(program, name,
                                                "record " + std::to_string(number) + " is " + std::to_string(*length) +
                                                    " bytes long, not 16 bytes and 4 for each of 0 to 400 receptors"));
            // Tested before the comparison with the first record, so with a deck a wrong count is
            // an input error from record 1 on, and the test further down can no longer fail.
            if (deck && held != *deck)
                throw Failure(fileDiagnostic(Diagnostic::Kind::input, program,
                                             "record " + std::to_string(number) + " holds " + std::to_string(held) +
                                                 " receptors, the deck's POINTS section " + std::to_string(*deck),
                                             name));
            if (number == 1) out.receptors = held;
            if (held != out.receptors)
                throw Failure(notConcentrations(program, name,
                                                "record " + std::to_string(number) + " holds " + std::to_string(held) +
                                                    " receptors, the records before it " +
                                                    std::to_string(out.receptors)));
            const common::ConcentrationHeader& h = record.header;
            // putRecords picks the columns apart by this order, so the two must change together.
            out.headers.insert(out.headers.end(), {h.mix, h.dir, h.stab, h.spd});
            const auto chi = record.values();
            out.chi.insert(out.chi.end(), chi.begin(), chi.end());
            // Advanced last, when the header and the values are both stored, so the count agrees
            // with the arrays.
            out.records = number;
        }
    } catch (const common::RuntimeError& error) {
        // Only errors of the record layer are reworded here. A Failure thrown in the loop is not a
        // common::RuntimeError and passes through with its own kind and text.
        throw Failure(notConcentrations(program, name, error.text()));
    }
    return out;
}

// With `needed` the reading stops at that many hours, and what follows them in the file is not
// looked at: when 24 are needed, an unreadable record 30 goes unnoticed. Without it the reading
// goes on to the end or to the first record that cannot be converted.
std::vector<common::HourStamp> meteorologicalHours(const std::string& met, std::optional<std::int32_t> needed,
                                                   std::string_view program) {
    std::ifstream in(met, std::ios::binary);
    if (!in)
        throw Failure(fileDiagnostic(Diagnostic::Kind::runTime, program, "cannot open the hourly meteorological file",
                                     met));
    common::TextInput file(in, meteorologicalUnit, met);
    // Returned as a vector of common::HourStamp, so the two names must stand for the same type.
    std::vector<model::HourStamp> hours;
    model::HourStamp stamp;
    model::HourlyWeather weather;
    // The stamps alone are wanted: the wind speed scale does not matter.
    const model::ModelParameters parameters;
    while (!needed || static_cast<std::int32_t>(hours.size()) < *needed) {
        const model::ReadOutcome outcome = model::readMeteorologicalRecord(file, parameters, stamp, weather);
        // A short file is not an error at this point: the hours found are returned, and
        // recordTimeline compares their number with what the records need.
        if (outcome == model::ReadOutcome::endOfFile) break;
        if (outcome == model::ReadOutcome::conversionError) {
            // With no number to reach, an unreadable record just ends the list, and the hours
            // before it are kept.
            if (!needed) break;
            // A copy of the reader's own failure with only the message replaced, so the exception
            // still carries the line and the field at fault.
            common::InputError at = *file.lastFailure();
            at.message = "this hourly record cannot be read, and the concentration file needs " +
                         std::to_string(*needed) + " hours";
            throw Failure(diagnosticOf(Diagnostic::Kind::input, program, at, met));
        }
        hours.push_back(stamp);
    }
    return hours;
}

results::Timeline recordTimeline(std::int32_t records, std::int32_t window,
                                 const std::optional<std::vector<common::HourStamp>>& hours, const std::string& met,
                                 std::string_view program) {
    if (!hours) return results::Timeline::counted(records, window);
    // Each record after the first adds one hour to the first one's window. With 3 records and a
    // window of 8, record 0 covers hours 1 to 8 and record 2 hours 3 to 10, so 10 hours are
    // needed. More hours than that are accepted.
    const std::int32_t needed = records + window - 1;
    if (static_cast<std::int32_t>(hours->size()) < needed)
        throw Failure(fileDiagnostic(Diagnostic::Kind::input, program,
                                     "the hourly meteorological file has " + std::to_string(hours->size()) +
                                         " hours, the concentration file needs " + std::to_string(needed) +
                                         ": it is not the file the model read",
                                     met));
    return results::Timeline::dated(*hours, records, window);
}

// Index k means the same record in each of the arrays and in the list of dates, and the same row
// of chi once putRecords has added to the dictionary.
py::dict timelineOf(const results::Timeline& timeline) {
    const std::int32_t records = timeline.records();
    std::vector<std::int32_t> year, day, hour, caseHour;
    py::list dates;
    for (std::int32_t k = 0; k < records; ++k) {
        const model::HourStamp& clock = timeline.clock(k);
        year.push_back(clock.year);
        day.push_back(clock.day);
        hour.push_back(clock.hour);
        const results::Moment moment = timeline.at(k);
        caseHour.push_back(moment.caseHour);
        dates.append(results::dateText(moment));
    }
    py::dict d;
    // arrayOf takes over the vector's storage, so the vectors must be complete by now and are not
    // used again.
    d["year"] = arrayOf(std::move(year));
    d["day"] = arrayOf(std::move(day));
    d["hour"] = arrayOf(std::move(hour));
    d["case_hour"] = arrayOf(std::move(caseHour));
    d["date"] = dates;
    d["dated"] = timeline.isDated();
    d["window"] = timeline.window();
    return d;
}

// Adds to the dictionary timelineOf has filled; their keys do not overlap. The headers lie record
// after record and are dealt out into four vectors, as each numpy array owns its storage: STAB of
// record 2 (from 0) is headers[4 * 2 + 2] and becomes column[2][2].
void putRecords(py::dict& into, ConcentrationRecords&& records) {
    const py::ssize_t n = records.records;
    std::vector<std::int32_t> column[4];
    for (std::size_t k = 0; k < 4; ++k) column[k].reserve(static_cast<std::size_t>(n));
    for (std::size_t r = 0; r < static_cast<std::size_t>(n); ++r)
        for (std::size_t k = 0; k < 4; ++k) column[k].push_back(records.headers[4 * r + k]);
    into["chi"] = arrayOf(std::move(records.chi), {n, records.receptors});
    into["mix"] = arrayOf(std::move(column[0]));
    into["dir"] = arrayOf(std::move(column[1]));
    into["stab"] = arrayOf(std::move(column[2]));
    into["spd"] = arrayOf(std::move(column[3]));
}

namespace {

// Holds C++ values, so that it can be filled while the GIL is released and turned into Python
// objects afterwards.
struct ReadConcentrations {
    ConcentrationRecords records;
    results::Timeline timeline;
    std::optional<model::Site> site;
    std::vector<Diagnostic> warnings;
};

// What kobu-results reads, and in its order: the deck, the concentration
// file (by the record layer's file binding, which refuses a missing file
// and warns of a file without its end mark), the hours of the
// meteorological file.
ReadConcentrations readConcentrations(const std::string& path, const std::optional<std::string>& met,
                                      const std::optional<std::string>& deck, std::int32_t window) {
    static constexpr const char* program = "kobu-results";
    ReadConcentrations read;
    if (deck) read.site = loadDeck(*deck, program);
    // The file set wants a listing and a source of answers. String streams serve for both, in
    // place of the Python process's own output and input.
    std::ostringstream console;
    common::Listing listing(console);
    std::istringstream noAnswers;
    common::FileSet files({path}, listing, noAnswers);
    // The observer keeps the address of `log`, which therefore has to outlive `diagnostics`.
    // Declared first, it is destroyed last.
    DiagnosticLog log(program, {});
    common::Diagnostics diagnostics(nullptr, program);
    diagnostics.observe(log.observer());
    files.promptThrough(nullptr, &diagnostics, true);
    files.warnOfUnmarkedEnds();
    try {
        common::UnformattedInput& file = files.unformattedInput(concentrationUnit);
        std::optional<std::int32_t> receptors;
        if (read.site) receptors = read.site->receptors.receptorCount;
        // The size is only a hint for reserving memory. With an error code file_size does not
        // throw, and a size that cannot be had is passed as 0, which reserves nothing.
        std::error_code unknown;
        const std::uintmax_t bytes = std::filesystem::file_size(path, unknown);
        read.records = decodeConcentrations(file, path, receptors, program, unknown ? 0 : bytes);
    } catch (const common::RuntimeError& error) {
        throw Failure(fileDiagnostic(Diagnostic::Kind::runTime, program, error.text(), path));
    }
    // Copied once the file has been read through, so warnings raised on the way are included. A
    // read that fails leaves before this line, and the caller gets its exception alone.
    read.warnings = log.warnings();
    std::optional<std::vector<common::HourStamp>> hours;
    // The hours needed follow from the number of records, so the concentration file has to be read
    // first: 100 records with a window of 3 need 102 hours.
    if (met) hours = meteorologicalHours(*met, read.records.records + window - 1, program);
    read.timeline = recordTimeline(read.records.records, window, hours, met.value_or(""), program);
    return read;
}

// Expects records * receptors values and records * 4 header numbers, row after row, and cannot
// check either length. It runs without the GIL and so must not touch Python objects.
void writeConcentrations(const std::string& path, const float* chi, std::int32_t records, std::int32_t receptors,
                         const std::int32_t* headers) {
    std::ostringstream console;
    common::Listing listing(console);
    std::istringstream noAnswers;
    common::FileSet files({path}, listing, noAnswers);
    try {
        common::UnformattedOutput& file = files.unformattedOutput(writtenUnit);
        const auto width = static_cast<std::size_t>(receptors);
        // The index and the width are std::size_t, so that r * width is not computed in 32 bits,
        // which 400 receptors would overflow beyond some 5.3 million records. With a width of 3,
        // record 2 starts at chi + 6 and headers + 8.
        for (std::size_t r = 0; r < static_cast<std::size_t>(records); ++r) {
            const std::int32_t* h = headers + 4 * r;
            common::writeConcentrationRecord(file, {h[0], h[1], h[2], h[3]},
                                             std::span<const float>(chi + r * width, width));
        }
        // Closed inside the try, so that a run-time error raised while finishing the file is also
        // reported under its path.
        files.closeAll();
    } catch (const common::RuntimeError& error) {
        throw Failure(fileDiagnostic(Diagnostic::Kind::runTime, "kobu", error.text(), path));
    }
}

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IntArray = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;

}  // namespace

void defineFiles(py::module_& module) {
    module.def(
        "read_concentrations",
        [](const std::string& path, std::optional<std::string> met, std::optional<std::string> deck,
           std::int32_t window) {
            // Refused before any file is opened. Within this range, records + window - 1 exceeds
            // the record count by 23 at most.
            if (window < 1 || window > 24) throw py::value_error("window: 1 to 24 hours");
            ReadConcentrations read;
            {
                // The arguments are C++ strings and numbers by now, so other Python threads can
                // run during the reading. The inner scope takes the GIL back at its end, also when
                // an exception leaves it, before anything of Python is touched again.
                py::gil_scoped_release free;
                read = readConcentrations(path, met, deck, window);
            }
            // Python's filters may turn a warning into an exception, which then ends the call
            // before any array is made.
            warn(read.warnings);
            py::dict d = timelineOf(read.timeline);
            putRecords(d, std::move(read.records));
            // Without a deck the key is absent, not None.
            if (read.site) d["receptors"] = receptorsOf(*read.site);
            return d;
        },
        py::arg("path"), py::arg("met") = py::none(), py::arg("deck") = py::none(), py::arg("window") = 1);

    module.def(
        "write_concentrations",
        [](const std::string& path, const FloatArray& values, const IntArray& headers) {
            if (values.ndim() != 2) throw py::value_error("values: an array of records x receptors");
            const py::ssize_t records = values.shape(0);
            const py::ssize_t receptors = values.shape(1);
            if (receptors > common::maxConcentrationReceptors)
                throw py::value_error("values: " + std::to_string(receptors) + " receptors, more than " +
                                      std::to_string(common::maxConcentrationReceptors));
            if (records > std::numeric_limits<std::int32_t>::max()) throw py::value_error("values: too many records");
            // The writer steps through the headers four at a time by pointer, so this shape is
            // what keeps it within the array.
            if (headers.ndim() != 2 || headers.shape(0) != records || headers.shape(1) != 4)
                throw py::value_error("weather: MIX, DIR, STAB and SPD for each of the " + std::to_string(records) +
                                      " records");
            // The argument types have already converted the input to contiguous 32-bit elements in
            // row order, so plain offsets are valid even for a transposed or 64-bit array.
            // `values` and `headers` hold their references throughout the call, which keeps both
            // pointers good while the GIL is released.
            const float* chi = values.data();
            const std::int32_t* h = headers.data();
            py::gil_scoped_release free;
            writeConcentrations(path, chi, static_cast<std::int32_t>(records), static_cast<std::int32_t>(receptors), h);
        },
        py::arg("path"), py::arg("values"), py::arg("headers"));
}

}  // namespace kobu_python
