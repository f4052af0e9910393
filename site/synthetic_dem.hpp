// Synthetic elevation models written with GDAL: for the tests and for the
// example site.  Nothing here is a real place.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace site {

struct SyntheticGrid {
    std::string crs;          // "EPSG:32633", a WKT, ...; empty for none
    double west = 0.0;        // x of the left edge of the first column
    double north = 0.0;       // y of the top edge of the first row
    double cellWidth = 1.0;   // x size of a cell
    double cellHeight = 1.0;  // y size of a cell (positive; rows go south)
    int columns = 0;
    int rows = 0;
    std::optional<double> noData;
};

// Writes a single-band Float32 GeoTIFF (DEFLATE compressed) whose cell
// (c, r) holds `height(x, y)` at the cell's centre; a NaN height writes the
// no-data value.  Throws std::runtime_error when GDAL cannot write it.
void writeSyntheticDem(const std::string& path, const SyntheticGrid& grid,
                       const std::function<double(double x, double y)>& height);

// The example site's DEM: 24 by 24 km at 50 m in UTM zone 33N, made of a
// broad valley floor, a ridge to the north-east, a round hill to the south
// and a higher ridge beyond a valley to the west.  The stack stands at
// (exampleSourceX, exampleSourceY).
inline constexpr double exampleSourceX = 512000.0;
inline constexpr double exampleSourceY = 5112000.0;
double exampleHeight(double x, double y);
void writeExampleDem(const std::string& path);

}  // namespace site
