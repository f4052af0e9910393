/*
 * Runs kobu-met from its arguments to its exit status. The arguments become a Request or a status
 * to stop with; a Request's options go to prepare, whose Preparation then feeds the output file,
 * the HTML page and the summary alike. The output and the page are committed together, and the
 * summary is printed after that. Failures past the parsing travel as exceptions up to runMet,
 * which turns them into messages and status numbers.
 */
#include "met/kobu_met.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <variant>
#include <fstream>
#include <map>
#include <optional>

#include "common/command_line.hpp"
#include "common/errors.hpp"
#include "common/run_summary.hpp"
#include "common/text_io.hpp"
#include "met/errors.hpp"
#include "met/page.hpp"
#include "tools/command_line.hpp"
#include "tools/diagnostics.hpp"
#include "tools/number_text.hpp"
#include "tools/outputs.hpp"
#include "tools/text.hpp"

namespace met {

namespace {

constexpr const char* program = "kobu-met";
// The hourly meteorological file is prekobu's file 3; write errors name that unit.
constexpr int hourlyUnit = 3;

const char* const description =
    "The model's weather from hourly surface observations: INPUT (an NREL TMY3 file, an EnergyPlus EPW file\n"
    "or a CSV with the columns time, wind_from_deg, wind_speed_ms, temperature_c, cloud_tenths or cloud_oktas,\n"
    "ceiling_m and optionally mixing_height_m and stability_class) with mixing heights becomes the day-record\n"
    "file that prekobu converts (--day-records) or the hourly meteorological file that kobu reads (--hourly).\n"
    "Stability classes by Turner's method from the sun's elevation, the cloud cover, the ceiling and the wind.";

const char* const footer =
    "Beside the output: OUT.html, a page of the stability classes by month and by hour, a wind rose and the\n"
    "mixing heights over the year.\n"
    "\n"
    "Exit status: 0 when done, 1 after a run-time error (a file that cannot be written),\n"
    "2 after a bad option or an input that cannot be used.";


std::string diagnostic(const InputError& error) {
    return tools::diagnosticLine(program, tools::Kind::error, error.what(), {error.file(), error.line()}) + "\n";
}

// What one run is to do. In a Request that parseArguments returns, exactly one of the two paths is
// non-empty: the options exclude each other, and a run with neither ends with status 2.
struct Request {
    MetOptions options;
    std::string dayRecordsPath;
    std::string hourlyPath;
};

// Reads latitude, longitude and UTC offset in that order: "39.7,-105.2,-7" is a station, while two
// numbers, or a latitude of 91, give nothing.
std::optional<Station> parseStation(const std::string& text) {
    std::vector<double> values;
    for (std::string_view part : tools::split(text, ',')) {
        const std::optional<double> value = tools::parsedNumber(part);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    // The count is tested first, because the tests after it index the three values.
    if (values.size() != 3 || std::fabs(values[0]) > 90.0 || std::fabs(values[1]) > 180.0 || values[2] < -12.0 ||
        values[2] > 14.0)
        return std::nullopt;
    return Station{values[0], values[1], values[2]};
}

// The request, or the status to end with at once (help, version, a usage
// error).
std::variant<Request, int> parseArguments(const std::vector<std::string>& arguments, std::ostream& out,
                                          std::ostream& err) {
    Request request;
    MetOptions& options = request.options;
    CLI::App app(description, program);
    app.footer(footer);
    app.get_formatter()->column_width(30);
    std::string format;
    std::string station;
    std::string mixingFile;
    std::string soundingsFile;
    double mixingHeight = 0.0;
    std::uint64_t seed = 1;
    std::int32_t year = 0;
    bool noRandomize = false;

    app.add_option("INPUT", options.input, "the hourly observations")->required();
    app.add_option("--format", format, "tmy3, epw or csv (default: recognised from the content)")
        ->check(CLI::IsMember({"tmy3", "epw", "csv"}));
    app.add_option("--station", station,
                   "LAT,LON,UTC_OFFSET: latitude and longitude in degrees (east positive), offset of local "
                   "standard time in hours (default: the file's header; needed for CSV)");
    CLI::Option* mixing = app.add_option("--mixing", mixingFile, "CSV of date,morning_m,afternoon_m[,urban_...]");
    CLI::Option* constant =
        app.add_option("--mixing-height", mixingHeight, "one mixing height in m for every hour (screening)")
            ->check(CLI::Range(0.0, 10000.0));
    CLI::Option* soundings = app.add_option(
        "--soundings", soundingsFile, "CSV of radiosonde levels time_utc,pressure_hpa,height_m,temperature_c (Holzworth)");
    // The three sources of mixing heights rule each other out in pairs, so at most one of the
    // counts tested below is above zero.
    mixing->excludes(constant)->excludes(soundings);
    constant->excludes(soundings);
    app.add_option("--classes", options.classesPath, "CSV of date,hour,stability_class (1-7) in place of Turner's method");
    CLI::Option* fixed = app.add_flag("--no-randomize", noRandomize, "keep directions reported in tens as they are");
    CLI::Option* random =
        app.add_option("--randomize", seed, "spread directions reported in tens over their 10 degrees (seed, default 1)");
    fixed->excludes(random);
    app.add_option("--year", year, "year of the century that labels the days (default: the first record's)")
        ->check(CLI::Range(0, 99));
    CLI::Option* dayRecords =
        app.add_option("--day-records", request.dayRecordsPath, "write the day-record file that prekobu reads");
    CLI::Option* hourly = app.add_option("--hourly", request.hourlyPath, "write the hourly meteorological file");
    dayRecords->excludes(hourly);
    if (const auto status = tools::readCommandLine(app, program, arguments, out, err)) return *status;
    if (request.dayRecordsPath.empty() && request.hourlyPath.empty()) {
        err << tools::usageError(program, "give the output: --day-records OUT or --hourly OUT");
        return 2;
    }
    // Without --format the option keeps its default. The IsMember check has already limited the
    // text to three names, so what is neither tmy3 nor epw is csv.
    if (!format.empty()) options.format = format == "tmy3" ? Format::tmy3 : format == "epw" ? Format::epw : Format::csv;
    if (!station.empty()) {
        options.station = parseStation(station);
        if (!options.station) {
            err << tools::usageError(program, "--station " + station + ": not LAT,LON,UTC_OFFSET (degrees, degrees east, hours)");
            return 2;
        }
    }
    // The choice goes by each option's count, not its value: --mixing-height 0 passes the range
    // check and equals the variable's initial value, so the value alone could not tell a given
    // height from none.
    if (mixing->count() > 0) {
        options.mixing = MixingSource::file;
        options.mixingPath = mixingFile;
    } else if (soundings->count() > 0) {
        options.mixing = MixingSource::soundings;
        options.mixingPath = soundingsFile;
    } else if (constant->count() > 0) {
        // CLI11's range check lets "nan" through.
        if (!std::isfinite(mixingHeight)) {
            err << tools::usageError(program, "--mixing-height: not a number of metres");
            return 2;
        }
        options.mixing = MixingSource::constant;
        options.mixingHeight = mixingHeight;
    }
    options.randomize = !noRandomize;
    options.seed = seed;
    // Set only when the option is given, because 0 is itself a valid year of the century.
    if (app.count("--year") > 0) options.year = year;
    return request;
}

}  // namespace

std::string pagePath(const std::string& output) { return output + ".html"; }

void writeDayRecords(const std::string& path, const Preparation& run) {
    pre::writeDayRecordFile(path, run.header, run.days);
}

void writeHourlyFile(const std::string& path, const std::vector<HourlyRecord>& records) {
    // Binary mode keeps the line ends as they are written, with no translation on platforms that
    // would make one.
    std::ofstream stream(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream.is_open()) throw std::runtime_error("cannot open " + path + " for writing");
    common::TextOutput file(stream, hourlyUnit);
    for (const HourlyRecord& record : records) common::writePreprocessedRecord(file, record.stamp, record.values);
    file.flush();
    // The stream's state is tested after close, not before, because the last bytes may leave its
    // buffer only then, and a full disk would show no earlier.
    stream.close();
    if (stream.fail()) throw std::runtime_error("cannot write " + path);
}

std::string summaryText(const Preparation& run, const std::string& input, std::optional<double> seconds) {
    common::RunSummary summary;
    const RunCounts& c = run.counts;
    summary.add("input", fmt::format("{} ({})", input, formatName(run.format)));
    const Station& at = run.station;
    // The sign becomes a letter and the size is printed: latitude -33.5, longitude 151.2 and
    // offset 10 read "33.500 S, 151.200 E, UTC+10".
    summary.add("station", fmt::format("{:.3f} {}, {:.3f} {}, UTC{:+g}", std::fabs(at.latitude),
                                       at.latitude < 0.0 ? 'S' : 'N', std::fabs(at.longitude),
                                       at.longitude < 0.0 ? 'W' : 'E', at.utcOffset));
    summary.add("year of the days", fmt::format("{:02d}", run.year));
    summary.add("hours read", std::to_string(c.hoursRead));
    summary.add("days written", std::to_string(c.days));
    summary.add("hours absent within days", std::to_string(c.hoursAbsent));
    summary.add("calms", std::to_string(c.calms));
    summary.add("directions spread", c.spread ? "yes" : "no");
    summary.add("missing wind direction", std::to_string(c.missingDirection));
    summary.add("missing wind speed", std::to_string(c.missingSpeed));
    summary.add("missing ambient temperature", std::to_string(c.missingTemperature));
    summary.add("missing stability class", std::to_string(c.missingClass));
    summary.add("missing mixing height", std::to_string(c.missingMixing));
    // Each written day counts as 24 hours, so the class shares are of hours written, not of hours
    // read: 2 days make 48, and 12 hours in a class are 25.0 %.
    const long written = c.days * 24;
    static constexpr const char* letters = "ABCDEF";
    // Index k holds class k + 1, so the first of these lines begins "class 1 (A)". With no days
    // written the share is given as 0.0, which avoids a division by zero.
    for (std::size_t k = 0; k < 6; ++k)
        summary.add(fmt::format("class {} ({})", k + 1, letters[k]),
                    fmt::format("{:5d} {:5.1f} %", c.classes[k],
                                written > 0 ? 100.0 * static_cast<double>(c.classes[k]) / static_cast<double>(written)
                                            : 0.0));
    if (seconds) summary.add("wall time", fmt::format("{:.3f} s", *seconds));
    return summary.text(program);
}

// Parses, prepares, writes and reports, in that order. Arguments that end the run do so before any
// output is touched, and the wall time includes the parsing.
int runMet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    const std::variant<Request, int> parsed = parseArguments(arguments, out, err);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const Request& request = std::get<Request>(parsed);
    try {
        // This comes before the output set is opened, so an InputError thrown here leaves an
        // earlier output as it was.
        const Preparation run = prepare(request.options);
        // The output and its page are one set, replaced whole when both are
        // made, one run at a time under OUT.lock.
        const std::string& outputPath = request.dayRecordsPath.empty() ? request.hourlyPath : request.dayRecordsPath;
        tools::Outputs outputs(outputPath + ".lock");
        const std::string temporary = outputs.temporaryFor(outputPath).string();
        // The writers get the temporary path. The name asked for is replaced only at the commit,
        // so a throw before it leaves no half-written file under that name.
        if (!request.dayRecordsPath.empty()) writeDayRecords(temporary, run);
        else writeHourlyFile(temporary, hourlyRecords(run.days));
        outputs.write(pagePath(outputPath), metPage(run, request.options.input, outputPath));
        outputs.commit();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        err << summaryText(run, request.options.input, seconds);
        return 0;
    } catch (const InputError& error) {
        // Handlers are tried in order, so the specific kinds stand before std::exception, which
        // would otherwise take an InputError too and end with 1 instead of 2.
        err << diagnostic(error);
        return 2;
    } catch (const tools::OutputError& error) {
        err << tools::diagnosticLine(program, tools::Kind::error, error.what()) << "\n";
        // Only the kind `failed` counts as a run-time error; an OutputError of another kind ends
        // with 2, like a bad option.
        return error.kind() == tools::OutputError::Kind::failed ? 1 : 2;
    } catch (const std::exception& error) {
        err << tools::diagnosticLine(program, tools::Kind::error, error.what()) << "\n";
        return 1;
    }
}

}  // namespace met
