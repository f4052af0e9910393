/*
 * Turns the program's arguments into a SiteOptions, or into an ImmediateAnswer holding a text and
 * exit status to give at once. parseCommandLine lets CLI11 fill the options and a few local
 * variables, then checks ranges and converts the locals by pointOption and parseReceptorSpec.
 * Those two throw SiteError on malformed text; parseCommandLine catches it along with CLI11's own
 * exceptions, so a bad value and a bad option end in the same kind of usage error.
 */
#include "site/options.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/command_line.hpp"
#include "model/sources.hpp"
#include "site/diagnostics.hpp"
#include "site/receptors.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace site {

namespace {

// The text must split at its comma into exactly two numbers: "512000,5112000" gives x 512000 and y
// 5112000, while "1,2,3" has three parts, leaves x and y empty and throws.
Point pointOption(const std::string& option, const std::string& text) {
    const auto parts = tools::split(text, ',');
    const auto x = parts.size() == 2 ? tools::parsedNumber(parts[0]) : std::nullopt;
    const auto y = parts.size() == 2 ? tools::parsedNumber(parts[1]) : std::nullopt;
    if (!x || !y) throw SiteError(option + " takes two numbers separated by a comma, not \"" + text + "\"");
    return {*x, *y};
}

// Status 2 with the text bound for standard error, unlike the help and version answers, which have
// status 0 and go to standard output.
ImmediateAnswer usageError(std::string_view text) {
    return ImmediateAnswer{2, tools::diagnosticLine(programName, tools::Kind::error, text) + " (try --help)\n", true};
}

constexpr const char* footer =
    "Coordinates: --source and the x,y of a receptor CSV are in the DEM's own\n"
    "coordinate system; --source-lonlat is longitude,latitude on WGS 84.  The\n"
    "deck's coordinates are in --crs, or else in the DEM's system, or (for a DEM\n"
    "in longitude and latitude) in the UTM zone of the source.  Heights given\n"
    "here are in vertical user units (metres times --vertical-scale), distances\n"
    "in km.\n"
    "\n"
    "Receptors (--receptors, may be repeated):\n"
    "  rings:R1,R2,...:N  N receptors on each ring of radius R km, on bearings\n"
    "                     360/N, 2*360/N, ..., 360 degrees; named R1KM090\n"
    "  grid:DX:R          a grid of spacing DX km centred on the source, the\n"
    "                     points within R km (the source itself left out)\n"
    "  csv:FILE or FILE   one receptor per line: x,y,name\n"
    "\n"
    "Exit status 0 when the sections are written (warnings included), 2 for an\n"
    "input error or bad usage, 1 for a run-time error.\n";

}  // namespace

// The prefix picks the kind, and text without a known prefix is taken as a CSV path. A file whose
// own name starts with "rings:" or "grid:" therefore needs "csv:" in front. The errors quote the
// whole value, since several --receptors may be given.
ReceptorSpec parseReceptorSpec(const std::string& text) {
    const std::string_view given(text);
    const auto bad = [&text](const std::string& why) {
        return SiteError("--receptors \"" + text + "\": " + why);
    };
    if (given.starts_with("rings:")) {
        const auto parts = tools::split(given.substr(6), ':');
        if (parts.size() != 2) throw bad("write rings:R1,R2,...:N");
        RingsSpec rings;
        for (const auto part : tools::split(parts[0], ',')) {
            const auto radius = tools::parsedNumber(part);
            // Written as a negated comparison so that a NaN, for which > is false, is refused too;
            // the grid sizes below use the same form.
            if (!radius || !(*radius > 0.0)) throw bad("each ring radius must be a number of km above 0");
            rings.radiiKm.push_back(*radius);
        }
        const auto count = tools::parsedNumber(parts[1]);
        // The whole-number and range checks come before the cast to int, so the cast can neither
        // truncate nor overflow: 36 passes, 36.5 differs from its floor and 400 is above the
        // range.
        if (!count || *count != std::floor(*count) || *count < 1.0 || *count > 360.0)
            throw bad("the number of bearings must be a whole number from 1 to 360");
        rings.bearings = static_cast<int>(*count);
        // Each ring holds every bearing, so rings:1,2,5:36 counts 3 * 36 = 108 receptors. The
        // limit is tested on this one value; receptors of other --receptors values are not added
        // in.
        const std::size_t receptors = rings.radiiKm.size() * static_cast<std::size_t>(rings.bearings);
        if (receptors > static_cast<std::size_t>(model::maxReceptors))
            throw bad(fmt::format("the rings hold {} receptors; the model takes at most {}", receptors,
                                  model::maxReceptors));
        return rings;
    }
    if (given.starts_with("grid:")) {
        const auto parts = tools::split(given.substr(5), ':');
        if (parts.size() != 2) throw bad("write grid:DX:R");
        const auto spacing = tools::parsedNumber(parts[0]);
        const auto radius = tools::parsedNumber(parts[1]);
        if (!spacing || !(*spacing > 0.0)) throw bad("the grid spacing must be a number of km above 0");
        if (!radius || !(*radius > 0.0)) throw bad("the grid radius must be a number of km above 0");
        const GridSpec grid{*spacing, *radius};
        // The count is kept as a double, so a tiny spacing with a large radius can be compared
        // with the limit without a cast to an integer type that might not hold it.
        const double receptors = gridCount(grid);
        if (receptors > model::maxReceptors)
            throw bad(receptors < 1e6 ? fmt::format("the grid holds {:.0f} receptors; the model takes at most {}",
                                                    receptors, model::maxReceptors)
                                      : fmt::format("the grid holds about {:.3g} receptors; the model takes at most {}",
                                                    receptors, model::maxReceptors));
        return grid;
    }
    const std::string path = given.starts_with("csv:") ? text.substr(4) : text;
    if (path.empty()) throw bad("no file named");
    return CsvSpec{path};
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    SiteOptions options;
    std::string source, sourceLonLat;
    std::vector<std::string> receptors;
    double baseHeight = 0.0, first = 0.0, step = 0.0;

    CLI::App app("Writes the TERRAIN and POINTS sections of a kobu input deck (and the STACKS\n"
                 "section with --stacks) from a digital elevation model that GDAL reads.",
                 programName);
    app.set_version_flag("--version", std::string(programName) + " " + common::suiteVersion, "The version");
    app.set_help_flag("-h,--help", "This text");
    app.footer(footer);
    app.add_option("DEM", options.demPath, "The elevation model (GeoTIFF, ESRI ASCII grid, SRTM HGT, ...)")
        ->required()
        ->type_name("");
    auto* sourceOption = app.add_option("--source", source, "Stack location X,Y in the DEM's coordinate system")
                             ->type_name("X,Y");
    auto* lonLatOption = app.add_option("--source-lonlat", sourceLonLat, "Stack location LON,LAT (WGS 84)")
                             ->type_name("LON,LAT");
    sourceOption->excludes(lonLatOption);
    app.add_option("--crs", options.crs, "The deck's coordinate system (EPSG:NNNN), when not the DEM's")
        ->type_name("CRS");
    auto* baseOption =
        app.add_option("--base-height", baseHeight, "Stack base elevation, vertical user units (default: the DEM at the source)")
            ->type_name("H");
    app.add_option("--contours", options.contours, "Number of contours, 1 to 20")->type_name("N")->capture_default_str();
    auto* firstOption = app.add_option("--first", first, "Height of the first contour, vertical user units")->type_name("H1");
    auto* stepOption = app.add_option("--step", step, "Height between contours, vertical user units")->type_name("DH");
    // The dependency is set both ways, so --first without --step and --step without --first are
    // each a parse error.
    firstOption->needs(stepOption);
    stepOption->needs(firstOption);
    app.add_option("--radius", options.radiusKm, "Radius of the terrain table, km")->type_name("R")->capture_default_str();
    // One value per --receptors, so that the DEM may follow it.
    app.add_option("--receptors", receptors, "Receptors: rings:R1,R2,...:N, grid:DX:R or a CSV file (see below)")
        ->type_name("SPEC")
        ->allow_extra_args(false);
    app.add_flag("--hills", options.hills, "Add a receptor at each summit within the radius");
    app.add_option("--stacks", options.stacksPath,
                   "CSV of stacks (name,height,diameter,velocity,temperature,rate): writes STACKS")
        ->type_name("FILE");
    app.add_option("--pollutant", options.pollutant, "Pollutant name for the source card, up to 4 characters")->type_name("NAME");
    app.add_option("--horizontal-scale", options.horizontalScale, "PR001: metres per horizontal user unit")
        ->type_name("M")
        ->capture_default_str();
    app.add_option("--vertical-scale", options.verticalScale, "PR002: metres per vertical user unit")
        ->type_name("M")
        ->capture_default_str();
    // Not given, the string stays empty, which leaves the choice to the DEM's own tag. The empty
    // description keeps the list of members from being added to the help beside m|ft.
    app.add_option("--dem-units", options.demUnits,
                   "The unit of the DEM's heights when its band does not name one: m or ft (default: m, with a note)")
        ->type_name("m|ft")
        ->check(CLI::IsMember({"m", "ft"}).description(""));
    std::string offDem = "error";
    app.add_option("--off-dem", offDem,
                   "A receptor off the DEM or on cells without data: error, or base (the stack base's height)")
        ->type_name("error|base")
        ->check(CLI::IsMember({"error", "base"}).description(""))
        ->capture_default_str();
    app.add_option("--out", options.outPath, "Write the sections to FILE, and the site file FILE.site.json (default: standard output)")->type_name("FILE");
    app.add_option("--preview", options.previewDir, "Write site.gpkg and site.html into DIR")->type_name("DIR");

    try {
        // CLI11's parse of a vector takes arguments from the back, so they are handed over in
        // reverse; in their given order, options and their values would be read the wrong way
        // round.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        if (!sourceOption->empty()) options.source = pointOption("--source", source);
        if (!lonLatOption->empty()) {
            options.sourceLonLat = pointOption("--source-lonlat", sourceLonLat);
            if (std::abs(options.sourceLonLat->x) > 180.0 || std::abs(options.sourceLonLat->y) > 90.0)
                throw SiteError("--source-lonlat: longitude must lie within -180 to 180 and latitude within -90 to 90");
        }
        // CLI11 has already refused both locations together by the exclusion above, so past this
        // line exactly one of the two is set.
        if (!options.source && !options.sourceLonLat) throw SiteError("give the stack location: --source X,Y or --source-lonlat LON,LAT");
        // Tested by the option and not by the value, since 0 is a valid base height: --base-height
        // 0 sets it, while leaving the option out keeps baseHeight unset.
        if (!baseOption->empty()) options.baseHeight = baseHeight;
        // Testing --first is enough, because the two options need each other; first and step are
        // thus both set or both unset.
        if (!firstOption->empty()) {
            options.first = first;
            options.step = step;
            if (!(step > 0.0)) throw SiteError("--step must be above 0");
            if (!(first > 0.0)) throw SiteError("--first must be above 0 (the model refuses a first contour at or below 0)");
        }
        if (options.contours < 1 || options.contours > maxContours) throw SiteError("--contours must lie between 1 and 20");
        if (!(options.radiusKm > 0.0) || options.radiusKm >= 1000.0)
            throw SiteError("--radius must be above 0 and below 1000 km (distances are written in F7.2)");
        if (!(options.horizontalScale > 0.0)) throw SiteError("--horizontal-scale must be above 0");
        if (!(options.verticalScale > 0.0)) throw SiteError("--vertical-scale must be above 0");
        if (options.pollutant.size() > 4) throw SiteError("--pollutant takes at most 4 characters");
        if (!isCardText(options.pollutant)) throw SiteError("--pollutant takes printable ASCII characters only");
        for (const auto& given : receptors) options.receptors.push_back(parseReceptorSpec(given));
        options.offDem = offDem == "base" ? OffDem::base : OffDem::error;
    } catch (const CLI::CallForHelp&) {
        // CLI11 signals help and version by exceptions derived from ParseError, so these two
        // handlers must stand before the ParseError one, or both requests would end as usage
        // errors with status 2.
        return ImmediateAnswer{0, app.help(), false};
    } catch (const CLI::CallForVersion& version) {
        return ImmediateAnswer{0, std::string(version.what()) + "\n", false};
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    } catch (const SiteError& error) {
        return usageError(error.what());
    }
    return options;
}

}  // namespace site
