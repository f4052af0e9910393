// kobu-site on an arbitrary elevation model, a GeoTIFF or an ESRI ASCII grid
// held in memory by GDAL (/vsimem/), its source at the model's centre and a
// radius of a few cells: the DEM read, the rays sampled, the table, the
// receptors and summits, the sections checked by the model's readers, and
// the preview's contours and page.  A SiteError is the answer to a DEM it
// cannot use; a model that refuses the sections, or any other exception, is
// a fault.  Other formats are left to GDAL's own fuzzing.
#include <cpl_vsi.h>
#include <fmt/format.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "site/kobu_site.hpp"
#include "site/preview.hpp"
#include "tools/gdal.hpp"

namespace {

constexpr const char* demPath = "/vsimem/fuzz-dem";

// The source at the centre of the DEM and a radius of up to 20 cells, as
// the command line would give them; nothing when the DEM cannot be opened
// or placed.
std::optional<std::vector<std::string>> commandLine() {
    try {
        const site::ElevationModel dem(demPath);
        const site::Point centre = dem.fromPixel({dem.width() / 2.0, dem.height() / 2.0});
        const double cells = std::min(20.0, std::min(dem.width(), dem.height()) / 2.0 - 1.0);
        const site::Point edge = dem.fromPixel({dem.width() / 2.0 + cells, dem.height() / 2.0});
        const site::CoordinateFrames frames(dem.crs(), "", site::lonLatOf(dem.crs(), centre));
        const site::Point a = frames.demToDeck(centre);
        const site::Point b = frames.demToDeck(edge);
        const double metres = std::hypot(b.x - a.x, b.y - a.y);
        if (!(cells >= 1.0 && metres > 1e-3 && metres < 5e5)) return std::nullopt;
        std::vector<std::string> arguments{demPath, fmt::format("--source={:.17g},{:.17g}", centre.x, centre.y),
                                           "--radius", fmt::format("{:.17g}", metres / 1000.0), "--receptors",
                                           fmt::format("rings:{:.17g}:8", metres / 2000.0), "--off-dem", "base"};
        // Summits are looked for 1 km beyond the radius: only over cells of
        // some size, or the window would be vast.
        if (metres / cells >= 20.0) arguments.push_back("--hills");
        return arguments;
    } catch (const site::SiteError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tools::useGdal();
    // The block cache small: its default (a share of the machine's memory)
    // would count against the fuzzer's memory limit.
    static const bool cacheSet = [] {
        GDALSetCacheMax64(32 * 1024 * 1024);
        return true;
    }();
    (void)cacheSet;
    VSILFILE* file = VSIFileFromMemBuffer(demPath, const_cast<GByte*>(data), static_cast<vsi_l_offset>(size), FALSE);
    if (file == nullptr) return 0;
    VSIFCloseL(file);
    const char* const allowed[] = {"GTiff", "AAIGrid", nullptr};
    GDALDriverH driver = GDALIdentifyDriverEx(demPath, GDAL_OF_RASTER, allowed, nullptr);
    const std::optional<std::vector<std::string>> arguments = driver != nullptr ? commandLine() : std::nullopt;
    if (arguments) {
        const site::CommandLine command = site::parseCommandLine(*arguments);
        if (const auto* options = std::get_if<site::SiteOptions>(&command)) {
            std::ostringstream err;
            site::Diagnostics diagnostics(err, "kobu-site");
            try {
                const site::SiteModel site = site::buildSite(*options, diagnostics);
                site::checkWithModel(site, site::deckSections(site));
                const std::vector<site::DemContour> contours = site::demContours(site);
                if (site::previewPage(site, contours).find("</html>") == std::string::npos) std::abort();
            } catch (const site::SiteError&) {
                // A DEM kobu-site cannot use, said so (status 2).
            } catch (const tools::GdalError&) {
                // GDAL gave up on its cells, said so (status 1).
            }
        }
    }
    VSIUnlink(demPath);
    return 0;
}
