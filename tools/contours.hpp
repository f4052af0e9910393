// Contour lines by GDAL (GDALContourGenerateEx) of a grid of cells held in
// memory: a DEM's window for kobu-site's preview and kobu-results' report,
// a grid of concentrations for kobu-results' isopleths.
#pragma once

#include <gdal_priv.h>
#include <ogr_geometry.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tools/xy.hpp"

class OGRSpatialReference;

namespace tools {

// A raster of one band of 32-bit reals in memory: `columns` x `rows` cells,
// row by row from the top, placed by GDAL's geotransform; cells equal to
// `noData` hold none; in the system `srs` when given.  A GdalError when GDAL
// cannot make it.
GDALDatasetUniquePtr memoryGrid(int columns, int rows, const std::array<double, 6>& geoTransform,
                                std::span<const float> cells, std::optional<double> noData,
                                const OGRSpatialReference* srs = nullptr);

// The contour lines of `band` at `levels`, each piece GDAL draws with its
// level, in GDAL's order and in the band's coordinates; cells of `noData`
// left out.  A GdalError when GDAL fails.
struct ContourLine {
    double level = 0.0;
    std::unique_ptr<OGRGeometry> geometry;
};
std::vector<ContourLine> contourLines(GDALRasterBand& band, std::span<const double> levels,
                                      std::optional<double> noData);

// The points of a line or ring; of every line of a line, multi-line or
// collection of them.
std::vector<XY> pointsOf(const OGRSimpleCurve& curve);
void linesOf(const OGRGeometry* geometry, std::vector<std::vector<XY>>& lines);

}  // namespace tools
