/*
 * Turns the command line of kobu-results into an Options value, or into an exit status when the
 * program has to stop. CLI11 first parses the words and checks each value by itself; the code
 * after the parse then checks what depends on several options at once and moves the parsed locals
 * into Options. Runs can be spelled in three ways (CONC and MET, --run, --runs), and all end in
 * the same list of RunFiles. The first broken rule ends the work with status 2 and a message on
 * `err`, so the order of the checks decides which message the user sees.
 */
#include "results/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/command_line.hpp"
#include "results/kobu_results.hpp"
#include "tools/command_line.hpp"
#include "tools/csv.hpp"
#include "tools/diagnostics.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

const char* const description =
    "Design values, tables, plot files, GIS layers and a report with maps from the files of a kobu run:\n"
    "the model's input deck DECK, one concentration file CONC written by kobu or by postkobu's AVERAGE or\n"
    "SEQADD, and optionally the hourly meteorological file MET that the model read, whose year, day and\n"
    "hour date the records (without it, dates are case-hours, \"hour k\").  Concentrations are shown in\n"
    "ug/m3 (micrograms per cubic metre); the concentration file holds g/m3.  Several years of the same\n"
    "deck are given as --run CONC,MET once for each year (instead of CONC and MET), or as --runs FILE.";

const char* const footer =
    "Outputs in the folder of --out:\n"
    "  receptors.csv       one row a receptor: number, name, x, y, ground height, every design value and date\n"
    "  top.csv             the 50 highest values of each averaging time over all receptors\n"
    "  plots/*.plt         one plot file per averaging time and rank, in fixed columns\n"
    "  results.gpkg        GeoPackage: receptors, stacks, terrain, and isopleths per averaging time and rank\n"
    "  grids/*.tif         the interpolated grids as GeoTIFF (ug/m3)\n"
    "  receptors.geojson   the receptors for the web (WGS 84 with --crs)\n"
    "  report.html         one self-contained page with maps, tables and charts\n"
    "  multiyear.csv       with --form: the value of each form at each receptor and each run's value in it\n"
    "  exceedances.csv     with --threshold: every hour and block at or above it\n"
    "  contributions.csv   with --contributions: each group's part of every design value\n"
    "  plots/GROUP/*.plt   with --contributions: each group's part of each receptor's highest values\n"
    "  hourly.nc           with --formats netcdf: the hourly values as a CF-1.8 NetCDF time series\n"
    "  run_N_YY/           with several runs: the files above of run N (YY its first year) on its own\n"
    "\n"
    "Exit status: 0 when done, 1 after a run-time error (a file or standard output that cannot be written),\n"
    "2 after a bad option or an input that cannot be used.";

// The names here and the list in the check of --formats have to agree: a name the check lets
// through but this map lacks would make at() throw in parseOptions. "all" is no key, because it is
// handled in a branch of its own that walks this map.
const std::map<std::string, Format> formatNames{{"csv", Format::csv},         {"plot", Format::plot},
                                                {"gpkg", Format::gpkg},       {"tiff", Format::tiff},
                                                {"geojson", Format::geojson}, {"html", Format::html},
                                                {"netcdf", Format::netcdf}};

// "CONC,MET" (or "CONC,MET,EMIS") of --run or of a line of the --runs
// file; a name relative to `folder` when it is not absolute and a folder is
// given.
std::optional<RunFiles> runFiles(std::string_view text, const std::filesystem::path& folder) {
    // A comma always separates, so a file name cannot hold one. "a.con,b.met" gives a run without
    // emissions; "a.con" alone or four names give nothing.
    const std::vector<std::string_view> parts = tools::split(text, ',');
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    RunFiles files{tools::trimmed(parts[0]), tools::trimmed(parts[1]),
                   parts.size() == 3 ? tools::trimmed(parts[2]) : std::string()};
    // A third part that is written but blank is refused, while a third part left out is fine: an
    // empty emissions name in the result means that no such file was given.
    if (files.concentrations.empty() || files.meteorology.empty() || (parts.size() == 3 && files.emissions.empty()))
        return std::nullopt;
    // With folder "years", "a.con" becomes "years/a.con" and an absolute name stays as it is. The
    // empty emissions name has to be passed over, since joining it would give "years/", which no
    // longer reads as "not given".
    if (!folder.empty())
        for (std::string* name : {&files.concentrations, &files.meteorology, &files.emissions})
            if (!name->empty() && std::filesystem::path(*name).is_relative()) *name = (folder / *name).string();
    return files;
}

// The runs of a list file: a line "CONC,MET" per run, blank lines and
// lines beginning with "#" passed over, names relative to the file's folder.
std::vector<RunFiles> runList(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::vector<RunFiles> runs;
    // Failure is told through `why` and not through the returned list, so a caller has to test
    // `why` before using the runs.
    if (!in) {
        why = path + ": cannot read the list of runs";
        return runs;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    tools::CsvReader reader(in, true);
    while (const std::optional<tools::CsvRecord> record = reader.next()) {
        // A list named without a folder, such as "runs.txt", has an empty parent path, which
        // runFiles would take as "leave the names alone". The "." keeps the joining step, so
        // "a.con" becomes "./a.con".
        const std::optional<RunFiles> files = runFiles(record->text, folder.empty() ? "." : folder);
        if (!files) {
            // One bad line drops the runs already read as well: an analysis over only some of the
            // years would look complete and be wrong.
            why = path + ":" + std::to_string(record->line) + ": a run is CONC,MET or CONC,MET,EMIS, not '" +
                  record->text + "'";
            return {};
        }
        runs.push_back(*files);
    }
    // A list of nothing but blank lines and "#" lines ends here, as an error and not as an empty
    // set of runs.
    if (runs.empty()) why = path + ": the list names no run";
    return runs;
}


// The number of a code written EPSG:NNNN, with the prefix in capitals or small letters:
// "epsg:32633" gives 32633, while "32633" and "EPSG:32x" give nothing. Only the form is checked
// here, not whether such a system exists or is in metres.
std::optional<std::int32_t> epsgCode(const std::string& given) {
    const std::string text = tools::upperCase(given);
    if (!text.starts_with("EPSG:")) return std::nullopt;
    const std::string digits = text.substr(5);
    // At least one digit, or stol would throw; at most six, so the largest number is 999999 and
    // neither stol nor the cast to 32 bits can overflow. The lambda takes an unsigned char because
    // isdigit is undefined for negative values.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return static_cast<std::int32_t>(std::stol(digits));
}

}  // namespace

// The answer is fixed when this source file is compiled, so the macro has to be defined for this
// file too and not only for the one that writes NetCDF.
bool netcdfBuilt() {
#ifdef KOBU_HAVE_NETCDF
    return true;
#else
    return false;
#endif
}

std::variant<Options, int> parseOptions(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err) {
    Options options;
    CLI::App app(description, programName);
    app.footer(footer);
    app.get_formatter()->column_width(26);
    // CLI11 holds references to the variables bound below and fills them during the parse, so they
    // must live until it is over. A value still at its start, such as 0, does not prove that the
    // option was left out; that is why app.count is asked further down.
    std::string met;
    std::string crs;
    std::vector<double> origin;
    std::vector<std::string> formats;
    float threshold = 0.0f;
    std::vector<std::int32_t> averages;

    std::string conc;
    std::vector<std::string> runs;
    std::string runsFile;
    std::vector<std::string> forms;
    float background = 0.0f;
    std::string backgroundFile;
    double molecularWeight = 0.0;
    app.add_option("DECK", options.deck, "the model's input deck")->required();
    app.add_option("CONC", conc, "the concentration file (or --run)");
    app.add_option("MET", met, "the hourly meteorological file the model read");
    std::string emissions;
    std::vector<std::string> groups;
    // Each --run takes exactly one word. A vector option would otherwise go on taking the words
    // after it, DECK among them. TakeAll gathers the repeated ones in the order given, and each
    // text keeps its commas until runFiles splits it.
    app.add_option("--run", runs,
                   "CONC,MET[,EMIS]: a run of the deck (a year), given once for each; replaces CONC and MET (EMIS: "
                   "its hourly emissions file, for --contributions with PR024 1)")
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--runs", runsFile, "a file naming the runs, a line CONC,MET each (names relative to the file)");
    app.add_option("--out", options.out, "output folder (made when missing)")->capture_default_str();
    // Read into a local and not into options.averages, since the list still has to be sorted,
    // freed of duplicates and completed with 1, and may clash with --window.
    tools::asList(app.add_option("--averages", averages,
                                 "block averages in hours, each dividing 24 (default 1,3,8,24); the 1-hour values and "
                                 "the period mean always come too"),
                  "H,H,...")
        ->check(CLI::IsMember({1, 2, 3, 4, 6, 8, 12, 24}));
    app.add_option("--ranks", options.ranks, "highest values kept per receptor and averaging time, 1 to 10")
        ->capture_default_str()
        ->check(CLI::Range(1, 10));
    // CLI11's number checks let "nan" and "inf" through.
    const CLI::Validator finite(
        [](const std::string& text) {
            // A validator tells CLI11 that a value passes by returning an empty string; any other
            // text is the error shown. "nan" does convert to a double, so it is the isfinite test
            // that stops it.
            double value = 0.0;
            const bool number = CLI::detail::lexical_cast(text, value);
            return number && std::isfinite(value) ? std::string() : "not a finite number: " + text;
        },
        "FINITE");
    app.add_option("--threshold", threshold, "count the values at or above this level (ug/m3)")
        ->check(finite)
        ->check(CLI::NonNegativeNumber);
    tools::asList(app.add_option("--levels", options.levels,
                                 "contour levels in ug/m3, at most " + std::to_string(mostLevels) +
                                     " (default: rounded levels spanning each map)"),
                  "X,X,...")
        ->check(finite)
        ->check(CLI::PositiveNumber);
    CLI::Option* crsOption =
        app.add_option("--crs", crs, "projected system in metres, EPSG:NNNN (default: local metres from the source)");
    CLI::Option* originOption =
        tools::asList(app.add_option("--origin", origin, "EASTING,NORTHING of the source in the --crs system"),
                      "E,N")
            ->check(finite);
    // Each option needs the other, so once the parse is over a --crs comes with an --origin. The
    // code that reads the two origin numbers relies on this.
    crsOption->needs(originOption);
    originOption->needs(crsOption);
    std::string site;
    app.add_option("--site", site,
                   "the site file kobu-site wrote (OUT.site.json): the coordinate system and the source's place in it "
                   "(default: DECK.site.json when it exists)");
    tools::asList(app.add_option("--formats", formats,
                                 "outputs to write: csv,plot,gpkg,tiff,geojson,html,netcdf (default, and all: every "
                                 "one but netcdf)"),
                  "F,F,...")
        ->check(CLI::IsMember({"csv", "plot", "gpkg", "tiff", "geojson", "html", "netcdf", "all"}));
    tools::asList(app.add_option("--form", forms,
                                 "multi-year forms over the runs: hNdm1h (mean of each year's N-th highest daily "
                                 "maximum 1-hour value), hNhKh (highest over the years of each year's N-th highest "
                                 "K-hour value), annual (mean of the annual means), pPPdmKh (mean of each year's PP-th "
                                 "percentile of the daily maximum K-hour values)"),
                  "FORM,FORM,...");
    app.add_option("--background", background, "a background concentration in ug/m3, added to every hour")
        ->check(finite)
        ->check(CLI::NonNegativeNumber);
    app.add_option("--background-file", backgroundFile,
                   "hourly background concentrations: CSV year,day,hour,background_ugm3 with the MET file's hours")
        ->excludes("--background");
    app.add_option("--ppb", molecularWeight,
                   "molecular weight in g/mol: every value in ppb as well (ppb = ug/m3 x 24.45 / MW, 25 C and 1 atm)")
        ->check(finite)
        ->check(CLI::PositiveNumber);
    // The upper limit keeps every full year at four digits: from 9900 the hundred years end in
    // 9999.
    app.add_option("--century", options.firstYear,
                   "the first of the hundred years the files' two-digit years fall in, for NetCDF times (default "
                   "1950: 50-99 are 1950-1999, 00-49 are 2000-2049)")
        ->check(CLI::Range(1000, 9900));
    app.add_flag("--contributions", options.contributions,
                 "each group's contribution to every design value, by the model library (each stack a group of its "
                 "own without --groups)");
    // Like --run, one word for each use, so that DECK after it is not taken as a group. The text
    // stays whole here, commas and semicolons included.
    app.add_option("--groups", groups,
                   "NAME=CODE,CODE;NAME=...: groups of stacks by their codes in the deck (implies --contributions; "
                   "the stacks left out are OTHER); given again, its groups are added")
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--emissions", emissions, "the hourly emissions file the model read (PR024 1), for --contributions");
    app.add_option("--window", options.window,
                   "hours of the running averages the records hold: NHRS of the AVERAGE command that wrote CONC "
                   "(default 1)")
        ->capture_default_str()
        ->check(CLI::Range(1, 24));
    // A status means that the run ends here, after --help, --version or a bad option. Past this
    // line each value has passed its own check, and what remains are rules between options and the
    // lengths of lists.
    if (const auto status = tools::readCommandLine(app, programName, arguments, out, err)) return *status;

    // The checks attached to the option look at one number at a time, so the length is tested
    // here: 50 levels pass, 51 are refused.
    if (options.levels.size() > mostLevels) {
        err << tools::usageError(programName, "--levels takes at most " + std::to_string(mostLevels) + " levels, not " +
                                                  std::to_string(options.levels.size()));
        return 2;
    }
    // Guards the reading of the two origin numbers below: "500000" alone or three numbers stop
    // here with a message and not with an exception from at().
    if (app.count("--origin") > 0 && origin.size() != 2) {
        err << tools::usageError(programName, "--origin takes EASTING,NORTHING: two numbers separated by a comma");
        return 2;
    }
    // Writes the message and hands back status 2, so that a check can end the parse in one return
    // statement.
    const auto refuse = [&err](const std::string& text) {
        err << tools::usageError(programName, text);
        return 2;
    };
    if (!site.empty()) options.siteFile = site;
    if (!conc.empty() && (!runs.empty() || !runsFile.empty()))
        return refuse("give the runs either as CONC [MET] or by --run and --runs, not both");
    if (!conc.empty()) {
        // `met` may be empty here, and the records then go without real dates. This is the one way
        // to a run without a meteorological file, as runFiles insists on the name.
        options.runs.push_back({conc, met, emissions});
    } else {
        if (!emissions.empty()) return refuse("--emissions goes with CONC and MET; with --run, give CONC,MET,EMIS");
        if (!met.empty()) return refuse("MET without CONC");
        for (const std::string& run : runs) {
            // The empty folder leaves the names as typed, relative to the working directory; those
            // in a --runs file are relative to that file.
            const std::optional<RunFiles> files = runFiles(run, {});
            if (!files)
                return refuse("--run takes CONC,MET (the concentration file and its meteorological file) or "
                              "CONC,MET,EMIS, not '" + run + "'");
            options.runs.push_back(*files);
        }
        if (!runsFile.empty()) {
            std::string why;
            // The runs of the file are put after those of --run, wherever the two options stood on
            // the command line. The order counts, since the output folders are numbered by run.
            const std::vector<RunFiles> listed = runList(runsFile, why);
            if (!why.empty()) return refuse("--runs: " + why);
            options.runs.insert(options.runs.end(), listed.begin(), listed.end());
        }
        if (options.runs.empty()) return refuse("give a concentration file CONC, or the runs by --run or --runs");
        // Set for a single --run too, so it tells how the runs were given and not how many there
        // are; severalRuns() tells the latter.
        options.byRun = true;
    }
    for (const std::string& form : forms) options.forms.push_back(tools::trimmed(form));
    // Asking whether the option was given, and not whether the value differs from 0, keeps
    // "--background 0" apart from no background at all.
    if (app.count("--background") > 0) options.background = background;
    if (!backgroundFile.empty()) options.backgroundFile = backgroundFile;
    if (app.count("--ppb") > 0) options.molecularWeight = molecularWeight;
    // Repeated --groups are joined with ";", the separator within one: "A=S1" and "B=S2" become
    // "A=S1;B=S2", the same as if given at once. Setting `contributions` has to come before the
    // checks below, so that --groups alone meets them as well.
    if (!groups.empty()) {
        std::string all;
        for (const std::string& given : groups) all += (all.empty() ? "" : ";") + given;
        options.groups = all;
        options.contributions = true;
    }
    if (options.contributions) {
        if (options.window > 1)
            return refuse("--contributions cannot be used with --window: the records are running averages, and the "
                          "contributions are the model's own hours");
        // The list of runs has to be complete by now, as every run is evaluated again and one
        // without its meteorology would stop the work later.
        for (const RunFiles& run : options.runs)
            if (run.meteorology.empty())
                return refuse("--contributions needs the hourly meteorological file MET: the model's hours are "
                              "evaluated again from it");
    }
    if (app.count("--threshold") > 0) options.threshold = threshold;
    if (!averages.empty()) {
        // With a window only "--averages 1" is let through, since it asks for nothing beyond the
        // records themselves.
        if (options.window > 1 && !(averages.size() == 1 && averages.front() == 1)) {
            err << tools::usageError(programName, "--averages cannot be used with --window " + std::to_string(options.window) +
                              ": the records are already " + std::to_string(options.window) + "-hour running averages");
            return 2;
        }
        // Adds the 1-hour values that Options promises are always there. The sort has to come
        // before unique, which drops only equal neighbours: 8,3,8 becomes 8,3,8,1, then 1,3,8,8,
        // then 1,3,8.
        averages.push_back(1);
        std::sort(averages.begin(), averages.end());
        averages.erase(std::unique(averages.begin(), averages.end()), averages.end());
        options.averages = averages;
    }
    // Needed even when --averages was not given: the default 1,3,8,24 would otherwise form blocks
    // out of values that are already averages.
    if (options.window > 1) options.averages = {1};
    if (!crs.empty()) {
        options.epsg = epsgCode(crs);
        if (!options.epsg) {
            err << tools::usageError(programName, "--crs takes EPSG:NNNN, a projected system in metres, not '" + crs + "'");
            return 2;
        }
        options.originX = origin.at(0);
        options.originY = origin.at(1);
    }
    if (!formats.empty()) {
        // The names given replace the default set and do not add to it: "--formats csv" writes the
        // CSV tables alone, and "all,netcdf" writes all seven formats.
        options.formats.clear();
        for (const std::string& name : formats) {
            if (name == "all") {
                // As before NetCDF was there: it is asked for by name.
                for (const auto& [key, format] : formatNames)
                    if (format != Format::netcdf) options.formats.insert(format);
            } else {
                // at() cannot fail here, because the check on the option has let only known names
                // through. A name given twice counts once in the set.
                options.formats.insert(formatNames.at(name));
            }
        }
    }
    // Tested once the set is final, so that a build without the library refuses at the command
    // line and not after the other outputs are written.
    if (options.wants(Format::netcdf) && !netcdfBuilt())
        return refuse("--formats netcdf: this kobu-results was built without netCDF-C (Debian package libnetcdf-dev)");
    return options;
}

}  // namespace results
