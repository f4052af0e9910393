// The report's terrain from the site's elevation model: where the site file
// names the DEM kobu-site read and the outputs' system is known, the DEM's
// own contour lines over the area the maps show replace the lines that the
// TERRAIN table's 36 rays give, at the heights of the table's contours (or,
// without a TERRAIN section, at round heights).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "results/coordinates.hpp"
#include "results/site_geometry.hpp"

namespace results {

struct DemTerrain {
    std::string path;  // the DEM as read
    std::vector<TerrainContour> contours;  // in the outputs' system, lowest first
};

// The DEM named by `coordinates.site` (a name relative to the site file's
// folder, else as given), over the box `west` .. `east`, `south` ..
// `north` of the outputs' system; nothing, with a note on `notes`, when
// there is no site file, the DEM cannot be found or read, or it does not
// cover the box.  `table`: the TERRAIN table's contours.
std::optional<DemTerrain> demTerrain(const Coordinates& coordinates, const model::Site& site, const Placement& placement,
                                     const std::vector<TerrainContour>& table, XY southWest, XY northEast,
                                     std::ostream& notes);

}  // namespace results
