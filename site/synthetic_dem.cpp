#include "site/synthetic_dem.hpp"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "tools/gdal.hpp"

namespace site {

void writeSyntheticDem(const std::string& path, const SyntheticGrid& grid,
                       const std::function<double(double x, double y)>& height) {
    GDALDriver& gtiff = tools::gdalDriver("GTiff");
    const char* options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
    GDALDatasetUniquePtr dataset(gtiff.Create(path.c_str(), grid.columns, grid.rows, 1, GDT_Float32, const_cast<char**>(options)));
    if (!dataset) throw tools::GdalError("cannot write " + path);
    double transform[6] = {grid.west, grid.cellWidth, 0.0, grid.north, 0.0, -grid.cellHeight};
    dataset->SetGeoTransform(transform);
    if (!grid.crs.empty()) {
        OGRSpatialReference crs;
        if (crs.SetFromUserInput(grid.crs.c_str()) != OGRERR_NONE) throw std::runtime_error("unknown system " + grid.crs);
        dataset->SetSpatialRef(&crs);
    }
    GDALRasterBand* band = dataset->GetRasterBand(1);
    const float noData = grid.noData ? static_cast<float>(*grid.noData) : -9999.0f;
    if (grid.noData) band->SetNoDataValue(*grid.noData);
    band->SetUnitType("m");
    std::vector<float> row(static_cast<std::size_t>(grid.columns));
    for (int r = 0; r < grid.rows; ++r) {
        const double y = grid.north - (r + 0.5) * grid.cellHeight;
        for (int c = 0; c < grid.columns; ++c) {
            const double value = height(grid.west + (c + 0.5) * grid.cellWidth, y);
            row[static_cast<std::size_t>(c)] = std::isnan(value) ? noData : static_cast<float>(value);
        }
        if (band->RasterIO(GF_Write, 0, r, grid.columns, 1, row.data(), grid.columns, 1, GDT_Float32, 0, 0) != CE_None)
            throw tools::GdalError("cannot write " + path);
    }
    dataset.reset();
}

// The landforms are added to the valley floor and fade quickly with distance; at the stack they
// add less than 1 cm to its 300 m.
double exampleHeight(double x, double y) {
    // km from the stack.
    const double e = (x - exampleSourceX) / 1000.0;
    const double n = (y - exampleSourceY) / 1000.0;
    // The valley floor, 300 m at the stack, rising gently away from it.
    double h = 300.0 + 4.0 * std::hypot(e, n);
    // A ridge running north-west to south-east about 5 km north-east of the
    // stack: 200 m high, some 2 km wide.
    const double across = (e + n) / std::sqrt(2.0) - 5.0;
    h += 200.0 * std::exp(-(across * across) / (2.0 * 0.9 * 0.9));
    // A round hill 5 km south: 150 m.
    const double hill = std::hypot(e - 0.5, n + 5.0);
    h += 150.0 * std::exp(-(hill * hill) / (2.0 * 1.1 * 1.1));
    // To the west a low spur 3 km out, a valley behind it, and a higher ridge
    // from 7 km on.
    const double west = -e;
    // The second factor limits the spur's length: 4 km north or south of its middle it is down to
    // about 61 percent.
    h += 90.0 * std::exp(-((west - 3.0) * (west - 3.0)) / (2.0 * 0.6 * 0.6)) * std::exp(-(n * n) / (2.0 * 4.0 * 4.0));
    // A smooth step instead of a bump, so the ground stays high further west: about 54 m at 7 km,
    // 140 m at 8 km and 265 m at 10 km.
    h += 280.0 / (1.0 + std::exp(-(west - 8.0) / 0.7));
    return h;
}

void writeExampleDem(const std::string& path) {
    SyntheticGrid grid;
    grid.crs = "EPSG:32633";
    // 480 cells of 50 m reach 12 km to each side, so the source falls on the corner shared by the
    // four middle cells.
    grid.west = exampleSourceX - 12000.0;
    grid.north = exampleSourceY + 12000.0;
    grid.cellWidth = 50.0;
    grid.cellHeight = 50.0;
    grid.columns = 480;
    grid.rows = 480;
    writeSyntheticDem(path, grid, exampleHeight);
}

}  // namespace site
