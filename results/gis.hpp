// Everything geographic, done by GDAL: the outputs' coordinate system
// (a tools::Crs), the grids interpolated from the receptors
// (GDALGridCreate, linear over the Delaunay triangulation), the isopleths
// (GDALContourGenerateEx), and the GeoPackage, GeoTIFF and GeoJSON files.
// Inputs and results are plain data (results/site_geometry.hpp); GDAL's
// types stay in gis.cpp, and its failures are tools::GdalError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "results/site_geometry.hpp"
#include "results/tables.hpp"
#include "tools/crs.hpp"

namespace results {

// The outputs' coordinate system: by default a local engineering system,
// metres east and north of the source.
tools::Crs localCrs();
// A projected system in metres by its EPSG code; nothing when GDAL does not
// know the code or the system is not projected in metres (then `why` says
// which).
std::optional<tools::Crs> projectedCrs(std::int32_t code, std::string& why);
// "EPSG:32633 (WGS 84 / UTM zone 33N)", or the local system in words.
std::string crsDescription(const tools::Crs& crs);

// A north-up grid: cell (column, row) has its centre at west + (column +
// 0.5) cell, north - (row + 0.5) cell.
struct GridSpec {
    double west = 0.0;
    double north = 0.0;
    double cell = 0.0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};

// The grid over the receptors: their bounding box, widened to whole cells
// of a round size (1, 2, 2.5 or 5 times a power of ten metres) that gives
// the longer side at least 200 cells, and by one cell more on every side.
// Nothing (columns 0) when the box has no area.
GridSpec gridOver(const std::vector<XY>& points);

struct Grid {
    static constexpr float noData = -9999.0f;
    GridSpec extent;
    std::vector<float> cells;  // row by row from the north; noData outside the receptors' triangulation
};

// GDAL could not triangulate the points of a grid (fewer than three, or all
// on one line): the grids are left out, the other outputs are not.
class TriangulationFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outside the receptors' triangulation a grid holds noData, or the value of
// the nearest receptor (a grid to be contoured and then clipped to the
// triangulation's outline, so that the isopleths end on the outline and
// not on the cells' steps).
enum class Outside { noData, nearestReceptor };

// The values at `points` interpolated linearly over their Delaunay
// triangulation.  Throws TriangulationFailure when GDAL cannot triangulate
// the points (fewer than three, or all on one line).
Grid interpolate(const std::vector<XY>& points, const std::vector<double>& values, const GridSpec& extent,
                 Outside outside = Outside::noData);

// Whether the points enclose an area (GDAL's convex hull of them is a
// polygon): a triangulation needs three points not all on one line.  True
// when GDAL has no GEOS to tell, leaving the triangulation to decide.
bool enclosesArea(const std::vector<XY>& points);

// Lines of one level, and the areas between two levels (each polygon: its
// outer ring, then its holes).
struct Isoline {
    double level = 0.0;
    std::vector<std::vector<XY>> lines;
};
struct Band {
    double low = 0.0;
    double high = 0.0;
    std::vector<std::vector<std::vector<XY>>> polygons;
};
struct Isopleths {
    std::vector<Isoline> lines;
    std::vector<Band> bands;  // only when asked for
};

// The isopleths of one map as drawn, before their layer is made: what the
// report shows, and the layer's features (GDAL's contour features clipped,
// in GDAL's order; each its level and its lines).
struct DrawnIsopleths {
    struct Feature {
        double level = 0.0;
        std::vector<std::vector<XY>> lines;
    };
    Isopleths isopleths;
    std::vector<Feature> features;
};

// The layers of the GeoPackage, gathered in memory first.
class LayerSet {
public:
    explicit LayerSet(const tools::Crs& crs);
    ~LayerSet();
    LayerSet(const LayerSet&) = delete;
    LayerSet& operator=(const LayerSet&) = delete;

    // Layer "receptors": a point per row of the receptor table, the table's
    // columns as attributes.
    void addReceptors(const Table& table, const std::vector<XY>& points);
    // Layer "stacks": a point per stack at the common source location.
    void addStacks(const model::Site& site, const Placement& placement);
    // Layer "terrain": a multi-line per contour of the TERRAIN table.
    void addTerrain(const std::vector<TerrainContour>& contours);
    // From now on isopleths are clipped to the convex hull of `points` (the
    // outline of their triangulation).  False when GDAL is built without
    // GEOS and cannot clip: grids to be contoured then need noData outside.
    bool clipTo(const std::vector<XY>& points);
    // The lines of `grid` at `levels` (ug/m3), made by GDALContourGenerateEx
    // and clipped; with `bands`, also the areas between the levels.  Reads
    // the set and changes nothing: several maps may be drawn at once, on
    // threads of their own.
    DrawnIsopleths drawIsopleths(const std::string& id, const Grid& grid, const std::vector<double>& levels,
                                 bool bands) const;
    // Layer "iso_<id>" of the lines drawn (the areas are not kept as a
    // layer); without levels the layer is made and stays empty.  Returns what
    // the report shows.
    Isopleths addIsopleths(const std::string& id, DrawnIsopleths drawn);

    // Every layer into a new GeoPackage at `path` (replaced when it exists).
    void writeGeoPackage(const std::string& path) const;
    // The receptors layer as GeoJSON: in WGS 84 longitude and latitude
    // (RFC 7946) for a projected system; in the local metres otherwise.
    void writeReceptorsGeoJson(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One grid as a GeoTIFF of 32-bit reals in ug/m3, noData marked, with the
// system and a description.
void writeGeoTiff(const std::string& path, const Grid& grid, const tools::Crs& crs, const std::string& description);

}  // namespace results
