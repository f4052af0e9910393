// The elevation model as kobu-site uses it: the DEM read by GDAL, the
// deck's coordinate system beside the DEM's, and the ground sampled at
// points of the deck's system.
//
// Positions are held in "deck metres": coordinates of the deck's coordinate
// system times its linear unit in metres (for a DEM without a coordinate
// system, its own coordinates, taken as metres).  The ground is sampled
// through the transformation from the deck's system to the DEM's, by
// bilinear interpolation between the centres of the DEM's cells, so a DEM
// already in the deck's system is sampled as it is, with no resampling.
#pragma once

#include <gdal_priv.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "site/options.hpp"
#include "tools/crs.hpp"

namespace site {

// Heights of a DEM below this or above that are no ground on Earth: a void
// not tagged as no data (-32768, -9999) or a value of another unit, read
// as cells without data.
inline constexpr double lowestGroundMetres = -500.0;
inline constexpr double highestGroundMetres = 9000.0;

class ElevationModel {
public:
    // Opens the DEM; one that GDAL cannot read, or without georeferencing, is
    // a SiteError.  `statedUnits` ("m", "ft" or empty) is the unit of its
    // heights as the user gives it: for a band that names none, and it must
    // agree with a band that does.
    explicit ElevationModel(const std::string& path, const std::string& statedUnits = "");

    const std::string& path() const { return path_; }
    // The files GDAL reads the DEM from (the raster and its side files).
    std::vector<std::string> files() const;
    // The unit of the heights, "m" or "ft" (US survey feet included), and
    // whether it was taken as metres for want of any word on it.
    const std::string& heightUnit() const { return heightUnit_; }
    bool unitAssumed() const { return unitAssumed_; }
    // Null when the DEM has no coordinate system.
    const tools::Crs* crs() const { return crs_.empty() ? nullptr : &crs_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::array<double, 6>& geoTransform() const { return geoTransform_; }
    // Pixel position (column, row; the cell (i, j) spans i..i+1, j..j+1) of a
    // point of the DEM's system, and back.
    Point toPixel(Point dem) const;
    Point fromPixel(Point pixel) const;
    // Metres per unit of the DEM's values (its unit type, scale and offset
    // applied by `metres`).
    double metres(double raw) const { return (raw * scale_ + offset_) * unitMetres_; }
    double raw(double metres) const { return (metres / unitMetres_ - offset_) / scale_; }
    // Reads the cells of a window into `into` (row by row), in metres, NaN
    // where the DEM has no data or a height beyond lowestGroundMetres to
    // highestGroundMetres; returns the number of the latter.
    std::size_t read(int column, int row, int columns, int rows, std::vector<float>& into) const;

private:
    // For a format read row after row: reads the rows before `row` in order.
    void readRowsBefore(int row) const;

    std::string path_;
    GDALDatasetUniquePtr dataset_;
    GDALRasterBand* band_ = nullptr;
    tools::Crs crs_;
    std::array<double, 6> geoTransform_{};
    std::array<double, 6> inverse_{};
    int width_ = 0;
    int height_ = 0;
    std::optional<double> noData_;
    double scale_ = 1.0;
    double offset_ = 0.0;
    double unitMetres_ = 1.0;
    std::string heightUnit_ = "m";
    bool unitAssumed_ = false;
    bool readsInOrder_ = false;  // an ASCII grid: GDAL finds a row through the rows before it
    mutable int rowsRead_ = 0;   // of such a grid, read in order so far
};

// The DEM's and the deck's coordinate systems and the transformations
// between them and from WGS 84 longitude and latitude.
class CoordinateFrames {
public:
    // `deckCrs` as the user gave it (EPSG:NNNN, WKT, PROJ string), or empty to
    // choose: the DEM's own projected system, or for a geographic DEM the UTM
    // zone (on the DEM's datum) of `sourceLonLat`.
    CoordinateFrames(const tools::Crs* dem, const std::string& deckCrs, std::optional<Point> sourceLonLat);

    // Null when the DEM has none (then the deck's coordinates are the DEM's).
    const tools::Crs* deckCrs() const { return deck_.empty() ? nullptr : &deck_; }
    // A short name of the deck's system ("WGS 84 / UTM zone 33N (EPSG:32633)"),
    // and of the DEM's.
    std::string deckCrsName() const;
    std::string demCrsName() const;
    bool sameSystems() const { return toDem_.identity(); }
    double deckUnitMetres() const { return deckUnitMetres_; }

    // Transformations of points in place; a point that cannot be transformed
    // becomes NaN, NaN.
    void deckToDem(std::span<Point> points) const;
    void demToDeck(std::span<Point> points) const;
    Point deckToDem(Point p) const;
    Point demToDeck(Point p) const;
    // A point of longitude and latitude on WGS 84 in the DEM's system.
    Point lonLatToDem(Point lonLat) const;
    // The DEM's system to the deck's, as GDAL applies it to geometries (null
    // when the systems are the same).
    OGRCoordinateTransformation* demToDeckTransformation() const { return toDeck_.get(); }

private:
    tools::Crs dem_;
    tools::Crs deck_;
    double deckUnitMetres_ = 1.0;
    tools::Transformation toDem_;
    tools::Transformation toDeck_;
};

// The longitude and latitude (WGS 84) of a point of a DEM's system, for
// choosing its UTM zone; nullopt when the DEM has no system.
std::optional<Point> lonLatOf(const tools::Crs* dem, Point demPoint);

// What the ground is at a point.
struct GroundSample {
    enum class Kind : std::uint8_t { value, noData, offModel };
    Kind kind = Kind::offModel;
    double metres = 0.0;
    bool ok() const { return kind == Kind::value; }
};

// The cells of the DEM around the source, in memory.
struct GroundWindow {
    int column = 0;  // of the DEM, of the window's first cell
    int row = 0;
    int columns = 0;
    int rows = 0;
    std::vector<float> metres;  // row by row; NaN without data
    float at(int c, int r) const { return metres[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]; }
};

// The most DEM cells a Ground holds in memory (4 bytes each), counted over
// the whole square around the circle, as if the DEM reached that far.
inline constexpr long long maxWindowCells = 100'000'000;

class Ground {
public:
    // Holds the DEM's cells within `reachMetres` of `sourceDeck` (a point of
    // the deck's system in deck metres), and a margin.
    Ground(const ElevationModel& dem, const CoordinateFrames& frames, Point sourceDeck, double reachMetres);

    const ElevationModel& dem() const { return dem_; }
    const CoordinateFrames& frames() const { return frames_; }
    Point source() const { return source_; }
    // The shorter side of a DEM cell at the source, in metres of the deck's
    // system.
    double cellMetres() const { return std::min(cellSides_[0], cellSides_[1]); }
    // The sides of a DEM cell at the source along its columns and its rows.
    const std::array<double, 2>& cellSides() const { return cellSides_; }
    const GroundWindow& window() const { return window_; }
    // The window's cells whose heights lie beyond the ground on Earth.
    std::size_t unearthlyCells() const { return unearthlyCells_; }

    // The ground at points of the deck's system, bilinear between the centres
    // of the four cells around the point.  Cells without data are left out
    // and the weights of the others shared out again (a point whose four
    // cells have no data has none); within half a cell of the DEM's edge the
    // edge cells are extended.  A point outside the DEM is off the model.
    std::vector<GroundSample> sample(std::span<const Point> deckPoints) const;
    GroundSample sample(Point deckPoint) const;
    // The same at points of the DEM's own system.
    std::vector<GroundSample> sampleDem(std::span<const Point> demPoints) const;

    // Which cells of the window have their centre within `radiusMetres` of
    // the source (1) or not (0), as GDAL rasterises the circle.
    std::vector<std::uint8_t> withinRadius(double radiusMetres) const;
    // The centre of window cell (c, r) in the DEM's system.
    Point cellCentre(int c, int r) const;

private:
    GroundSample bilinear(Point pixel) const;
    float cell(int column, int row) const;

    const ElevationModel& dem_;
    const CoordinateFrames& frames_;
    Point source_;
    std::array<double, 2> cellSides_{};
    GroundWindow window_;
    std::size_t unearthlyCells_ = 0;
};

// The circle of `radiusMetres` around `centre` (deck metres) as a polygon of
// the DEM's system, for clipping and rasterising.
std::unique_ptr<OGRGeometry> circleInDem(const CoordinateFrames& frames, Point centre, double radiusMetres);
std::unique_ptr<OGRGeometry> circleInDeck(Point centre, double radiusMetres, double deckUnitMetres);

}  // namespace site
