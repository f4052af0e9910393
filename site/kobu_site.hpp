// kobu-site: from an elevation model and a stack location to the deck
// sections that describe the site.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "site/deck_sections.hpp"
#include "site/diagnostics.hpp"
#include "site/elevation.hpp"
#include "site/options.hpp"
#include "site/receptors.hpp"
#include "site/terrain_rays.hpp"
#include "tools/site_file.hpp"

namespace site {

// A receptor as the POINTS section holds it, with what kobu-site found of it.
struct SiteReceptor {
    Receptor receptor;
    ReceptorCard card;        // user units, as written
    bool onModel = true;      // its ground came from the DEM
    bool belowBase = false;   // as the model marks it "*"
    bool hill = false;
};

// Everything kobu-site worked out for a site.
struct SiteModel {
    SiteOptions options;
    std::unique_ptr<ElevationModel> dem;
    std::unique_ptr<CoordinateFrames> frames;
    std::unique_ptr<Ground> ground;
    Point sourceDem;           // in the DEM's coordinate system
    Point sourceDeck;          // deck metres
    SourceCard source;         // user units, as written
    double radiusMetres = 0.0;
    double stepMetres = 0.0;   // along the rays
    double highestMetres = 0.0;  // highest ground within the radius
    std::vector<RayProfile> rays;  // 36, for directions 10 to 360
    TerrainCards terrain;
    std::vector<SiteReceptor> receptors;
    std::vector<StackCard> stacks;
    bool writeStacks = false;

    // Contour j (from 1) in metres, as the model computes it.
    double contourMetres(std::int32_t j) const;
};

// Works out the site: reads the DEM, samples the rays and the receptors.
// Fatal input errors are SiteErrors; warnings go to `diagnostics`.
SiteModel buildSite(const SiteOptions& options, Diagnostics& diagnostics);

// The deck sections of the site (STACKS when stacks were given, POINTS,
// TERRAIN), as kobu-site writes them, CR LF line ends.
std::string deckSections(const SiteModel& site);

// Checks `sections` by the model's own deck readers: they must load without
// an error and hold the table and receptors of `site`.  A mismatch is a
// fault of kobu-site (std::logic_error).
void checkWithModel(const SiteModel& site, const std::string& sections);

// The site file of `site` (tools/site_file.hpp): the deck's coordinate
// system, the source in it, the DEM and the kind of every receptor.
tools::SiteFile siteFile(const SiteModel& site);
// Its name beside the sections file `out`: OUT.site.json.
std::string siteFilePath(const std::string& out);

// The program: `arguments` without the program name; the sections to `out`
// (unless --out), messages to `err`.  Returns the exit status.
int runSite(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace site
