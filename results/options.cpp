#include "results/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "common/command_line.hpp"
#include "results/kobu_results.hpp"
#include "tools/command_line.hpp"
#include "tools/diagnostics.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

const char* const description =
    "Design values, tables, plot files, GIS layers and a report with maps from the files of a kobu run:\n"
    "the model's input deck DECK, one concentration file CONC written by kobu or by postkobu's AVERAGE or\n"
    "SEQADD, and optionally the hourly meteorological file MET that the model read, whose year, day and\n"
    "hour date the records (without it, dates are case-hours, \"hour k\").  Concentrations are shown in\n"
    "ug/m3 (micrograms per cubic metre); the concentration file holds g/m3.";

const char* const footer =
    "Outputs in the folder of --out:\n"
    "  receptors.csv       one row a receptor: number, name, x, y, ground height, every design value and date\n"
    "  top.csv             the 50 highest values of each averaging time over all receptors\n"
    "  plots/*.plt         one plot file per averaging time and rank, in fixed columns\n"
    "  results.gpkg        GeoPackage: receptors, stacks, terrain, and isopleths per averaging time and rank\n"
    "  grids/*.tif         the interpolated grids as GeoTIFF (ug/m3)\n"
    "  receptors.geojson   the receptors for the web (WGS 84 with --crs)\n"
    "  report.html         one self-contained page with maps, tables and charts\n"
    "\n"
    "Exit status: 0 when done, 1 after a run-time error (a file or standard output that cannot be written),\n"
    "2 after a bad option or an input that cannot be used.";

const std::map<std::string, Format> formatNames{{"csv", Format::csv},   {"plot", Format::plot},
                                                {"gpkg", Format::gpkg}, {"tiff", Format::tiff},
                                                {"geojson", Format::geojson}, {"html", Format::html}};


std::optional<std::int32_t> epsgCode(const std::string& given) {
    const std::string text = tools::upperCase(given);
    if (!text.starts_with("EPSG:")) return std::nullopt;
    const std::string digits = text.substr(5);
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return static_cast<std::int32_t>(std::stol(digits));
}

}  // namespace

std::variant<Options, int> parseOptions(const std::vector<std::string>& arguments, std::ostream& out,
                                        std::ostream& err) {
    Options options;
    CLI::App app(description, programName);
    app.footer(footer);
    app.get_formatter()->column_width(26);
    std::string met;
    std::string crs;
    std::vector<double> origin;
    std::vector<std::string> formats;
    float threshold = 0.0f;
    std::vector<std::int32_t> averages;

    app.add_option("DECK", options.deck, "the model's input deck")->required();
    app.add_option("CONC", options.concentrations, "the concentration file")->required();
    app.add_option("MET", met, "the hourly meteorological file the model read");
    app.add_option("--out", options.out, "output folder (made when missing)")->capture_default_str();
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
    crsOption->needs(originOption);
    originOption->needs(crsOption);
    std::string site;
    app.add_option("--site", site,
                   "the site file kobu-site wrote (OUT.site.json): the coordinate system and the source's place in it "
                   "(default: DECK.site.json when it exists)");
    tools::asList(app.add_option("--formats", formats, "outputs to write: csv,plot,gpkg,tiff,geojson,html (default: all)"),
                  "F,F,...")
        ->check(CLI::IsMember({"csv", "plot", "gpkg", "tiff", "geojson", "html", "all"}));
    app.add_option("--window", options.window,
                   "hours of the running averages the records hold: NHRS of the AVERAGE command that wrote CONC "
                   "(default 1)")
        ->capture_default_str()
        ->check(CLI::Range(1, 24));
    if (const auto status = tools::readCommandLine(app, programName, arguments, out, err)) return *status;

    if (options.levels.size() > mostLevels) {
        err << tools::usageError(programName, "--levels takes at most " + std::to_string(mostLevels) + " levels, not " +
                                                  std::to_string(options.levels.size()));
        return 2;
    }
    if (app.count("--origin") > 0 && origin.size() != 2) {
        err << tools::usageError(programName, "--origin takes EASTING,NORTHING: two numbers separated by a comma");
        return 2;
    }
    if (!met.empty()) options.meteorology = met;
    if (!site.empty()) options.siteFile = site;
    if (app.count("--threshold") > 0) options.threshold = threshold;
    if (!averages.empty()) {
        if (options.window > 1 && !(averages.size() == 1 && averages.front() == 1)) {
            err << tools::usageError(programName, "--averages cannot be used with --window " + std::to_string(options.window) +
                              ": the records are already " + std::to_string(options.window) + "-hour running averages");
            return 2;
        }
        averages.push_back(1);
        std::sort(averages.begin(), averages.end());
        averages.erase(std::unique(averages.begin(), averages.end()), averages.end());
        options.averages = averages;
    }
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
        options.formats.clear();
        for (const std::string& name : formats) {
            if (name == "all") {
                for (const auto& [key, format] : formatNames) options.formats.insert(format);
            } else {
                options.formats.insert(formatNames.at(name));
            }
        }
    }
    return options;
}

}  // namespace results
