/*
 * Settles the outputs' coordinate system and the source's place in it. resolveCoordinates reads
 * the site file first, if there is one, and siteSystem turns its EPSG code or WKT text into a
 * system; the system of the options is then built and, where both exist, compared with it. The one
 * chosen goes through checkAreaOfUse before anything is noted or returned. Whatever cannot be used
 * is thrown as an InputFailure carrying a finished diagnostic line, so a caller gets either a
 * checked result or an exception.
 */
#include "results/coordinates.hpp"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "results/gis.hpp"
#include "results/inputs.hpp"
#include "results/kobu_results.hpp"
#include "tools/diagnostics.hpp"
#include "tools/number_text.hpp"

namespace results {

namespace {

InputFailure failure(const std::string& text, const std::string& file = {}) {
    return InputFailure(tools::diagnosticLine(programName, tools::Kind::error, text, {file}) + "\n");
}

// The site file's system: by its EPSG code, else by its WKT text, else (a
// site without one) the local system.
std::optional<tools::Crs> siteSystem(const tools::SiteFile& site, const std::string& path) {
    // Filled in by projectedCrs when it refuses a code, and passed on in the message.
    std::string why;
    // A code decides alone: with both a code and a WKT text in the file, the text is not looked
    // at, even when the code is refused.
    if (site.crsEpsg) {
        std::optional<tools::Crs> crs = projectedCrs(*site.crsEpsg, why);
        if (!crs) throw failure("the site file's system: " + why, path);
        return crs;
    }
    if (site.crsWkt.empty()) return std::nullopt;
    std::optional<tools::Crs> crs = tools::Crs::fromUserInput(site.crsWkt);
    if (!crs) throw failure("the site file's crs_wkt is not a coordinate system GDAL can read", path);
    // Origins and distances are handled as metres, so geographic systems and those in other units
    // are refused. The tolerance only absorbs rounding in the unit's factor: a system in feet,
    // with 0.3048, is far outside it.
    if (!crs->isProjected() || std::abs(crs->linearUnitMetres() - 1.0) > 1e-12)
        throw failure("the site file's system (" + crs->name() + ") is not a projected system in metres", path);
    return crs;
}

// The sign becomes the letter: -3.1234 with 'E' and 'W' gives 3.1234°W. Zero takes the positive
// letter.
std::string degrees(double value, char positive, char negative) {
    return tools::decimalText(std::abs(value), 4) + "°" + (value < 0.0 ? negative : positive);
}

// The source must lie where its system is meant to be used: a wrong zone, or
// easting and northing swapped, puts it elsewhere.
void checkAreaOfUse(const tools::Crs& crs, double x, double y, const std::string& from) {
    const std::optional<tools::Crs::AreaOfUse> area = crs.areaOfUse();
    // A system that states no area of use cannot be checked, so its source is accepted as given.
    if (!area) return;
    const std::string where = fmt::format("the source at easting {}, northing {} ({})", tools::decimalText(x, 2),
                                          tools::decimalText(y, 2), from);
    const std::optional<tools::XY> lonLat = crs.lonLatOf({x, y});
    if (!lonLat) throw failure(where + " cannot be placed on the earth in " + crsDescription(crs));
    if (area->contains(*lonLat)) return;
    // Its first sentence: PROJ's names of the wide areas go on with a list
    // of countries.
    std::string name = area->name.substr(0, area->name.find(". "));
    // A name of one sentence has no ". " in it, so substr keeps it whole with its final point,
    // which would otherwise stand in the middle of the message.
    if (name.ends_with('.')) name.pop_back();
    throw failure(fmt::format("{} is at {} {}, outside the area of use of {}: {} ({} to {}, {} to {}); is it the "
                              "right system, and are easting and northing the right way round?",
                              where, degrees(lonLat->y, 'N', 'S'), degrees(lonLat->x, 'E', 'W'), crsDescription(crs),
                              name, degrees(area->west, 'E', 'W'), degrees(area->east, 'E', 'W'),
                              degrees(area->south, 'N', 'S'), degrees(area->north, 'N', 'S')));
}

}  // namespace

std::string siteFileBeside(const std::string& deckPath) { return deckPath + ".site.json"; }

Coordinates resolveCoordinates(const Options& options, const std::string& deckPath, std::ostream& notes) {
    Coordinates result;
    std::string path;
    if (options.siteFile) {
        // A file named by the option is taken without looking whether it exists, so a wrong name
        // fails in the reading below. The file beside the deck is optional: with the error_code
        // overload a missing one is simply false, and path stays empty.
        path = *options.siteFile;
    } else if (std::error_code error; std::filesystem::is_regular_file(siteFileBeside(deckPath), error)) {
        path = siteFileBeside(deckPath);
    }
    std::optional<tools::Crs> fromSite;
    if (!path.empty()) {
        try {
            result.site = tools::readSiteFile(path);
        } catch (const tools::SiteFileError& error) {
            // The reader's own exception is turned into InputFailure, the type used for the other
            // failures here.
            throw failure(error.what());
        }
        result.sitePath = path;
        fromSite = siteSystem(*result.site, path);
    }

    std::optional<tools::Crs> given;
    if (options.epsg) {
        std::string why;
        given = projectedCrs(*options.epsg, why);
        if (!given) throw failure("--crs: " + why);
    }

    if (given && fromSite) {
        // The systems are compared before the origins, since eastings and northings can only be
        // compared within one system.
        if (!given->sameAs(*fromSite))
            throw failure("--crs " + crsDescription(*given) + " differs from the site file's system, " +
                              crsDescription(*fromSite) + "; leave --crs and --origin out to take the site file's",
                          path);
        const tools::SiteFile& site = *result.site;
        // Either coordinate alone can fail: origins 0.004 m apart pass, while 0.02 m apart in the
        // northing only stops the run.
        if (std::abs(options.originX - site.originEasting) > originTolerance ||
            std::abs(options.originY - site.originNorthing) > originTolerance)
            throw failure(fmt::format("--origin {},{} differs from the site file's origin {},{} (by more than {} m); "
                                      "leave --crs and --origin out to take the site file's",
                                      tools::decimalText(options.originX, 3), tools::decimalText(options.originY, 3),
                                      tools::decimalText(site.originEasting, 3),
                                      tools::decimalText(site.originNorthing, 3), originTolerance),
                          path);
    }

    // Where both sources agree, the options' numbers are used, which may differ from the site
    // file's by up to the tolerance.
    if (given) {
        result.crs = *given;
        result.originX = options.originX;
        result.originY = options.originY;
        checkAreaOfUse(result.crs, result.originX, result.originY, "--origin");
    } else if (fromSite) {
        result.crs = *fromSite;
        result.originX = result.site->originEasting;
        result.originY = result.site->originNorthing;
        checkAreaOfUse(result.crs, result.originX, result.originY, "the site file " + path);
    } else {
        // The origin keeps its default of 0, 0, and there is no area of use to check.
        result.crs = localCrs();
    }
    if (!path.empty())
        notes << tools::diagnosticLine(
                     programName, tools::Kind::note,
                     fromSite ? fmt::format("the outputs in {}, the source at easting {}, northing {}, from the site file",
                                            crsDescription(result.crs), tools::decimalText(result.originX, 3),
                                            tools::decimalText(result.originY, 3))
                              : std::string("the site file gives no coordinate system: the outputs in local metres"),
                     {path})
              << "\n";
    // Comes last because it needs the final system and origin. In a local system it stays empty,
    // there being no true north to relate the grid to.
    if (!result.crs.isLocal()) result.convergence = result.crs.gridConvergence({result.originX, result.originY});
    return result;
}

}  // namespace results
