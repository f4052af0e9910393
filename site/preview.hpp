// The previews of a site: site.gpkg, the layers for a GIS, and site.html,
// the DEM's contours against the 36-ray table the model will see.
#pragma once

#include <ogr_geometry.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "tools/outputs.hpp"

namespace site {

struct SiteModel;

// The DEM's contour lines at the heights of the table's contours, as GDAL
// draws them over the cells around the source, in the deck's coordinate
// system (its own units).
struct DemContour {
    std::int32_t contour = 0;  // from 1
    std::unique_ptr<OGRGeometry> lines;
};
std::vector<DemContour> demContours(const SiteModel& site);

// Writes DIR/site.gpkg and DIR/site.html among `outputs` (DIR, made when
// missing, is theirs).
void writePreview(const SiteModel& site, const std::string& dir, tools::Outputs& outputs);

void writeGeoPackage(const SiteModel& site, const std::vector<DemContour>& contours, const std::string& path);
// The page as text: self-contained (inline CSS and SVG, no script, nothing
// fetched).
std::string previewPage(const SiteModel& site, const std::vector<DemContour>& contours);

// The letter of contour j (from 1) on the model's map: A to T.
inline char contourLetter(std::int32_t j) { return static_cast<char>('A' + (j - 1)); }

}  // namespace site
