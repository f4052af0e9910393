// The outputs' coordinate system and the source's place in it: from --crs
// and --origin, or from the site file kobu-site wrote beside the deck
// (--site FILE, or DECK.site.json when it exists), the two checked against
// each other, and the source checked against the system's area of use, so
// that a wrong zone or swapped coordinates stop the run instead of putting
// the site hundreds of kilometres away.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "results/options.hpp"
#include "tools/crs.hpp"
#include "tools/site_file.hpp"

namespace results {

struct Coordinates {
    tools::Crs crs;  // a local system when neither the options nor a site file give one
    double originX = 0.0;
    double originY = 0.0;
    std::optional<tools::SiteFile> site;
    std::string sitePath;  // the site file read; empty without one
    // At the source, for a projected system: degrees clockwise from grid
    // north to true north.
    std::optional<double> convergence;
};

// Two origins closer than this (m) in each coordinate are the same.
inline constexpr double originTolerance = 0.01;

// The site file beside a deck: its name with ".site.json" added.
std::string siteFileBeside(const std::string& deckPath);

// Throws InputFailure for a site file that cannot be read or whose system is
// not projected in metres, an explicit --crs or --origin that differs from
// the site file's, or a source outside its system's area of use.  A note
// names the site file used.  (A site file without a system leaves the
// choice to --crs and --origin.)
Coordinates resolveCoordinates(const Options& options, const std::string& deckPath, std::ostream& notes);

}  // namespace results
