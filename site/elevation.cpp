/*
 * Reads ground heights from a raster through GDAL and samples them at points given in the deck's
 * coordinates. ElevationModel opens the raster, settles its units and delivers blocks of cells in
 * metres, with NaN where there is no usable height. CoordinateFrames chooses the deck's coordinate
 * system and converts points both ways. Ground needs both of them: it loads the window of cells
 * around the source once, and then interpolates samples and marks cells from it. A sample passes
 * from deck metres to DEM coordinates, then to fractional pixels, then to a weighted mean of four
 * cells.
 */
#include "site/elevation.hpp"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_alg.h>
#include <ogr_geometry.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "site/diagnostics.hpp"
#include "tools/gdal.hpp"
#include "tools/text.hpp"

namespace site {

namespace {

// Metres per unit of a band's unit type: metres 1, feet 0.3048, US survey
// feet 1200/3937.
std::optional<double> unitMetres(const std::string& unitType) {
    // The tag must equal one of these names apart from case. The survey foot is kept apart from
    // the international foot, although they differ by only two parts in a million.
    const std::string unit = tools::lowerCase(unitType);
    if (unit == "m" || unit == "metre" || unit == "meter" || unit == "metres" || unit == "meters") return 1.0;
    if (unit == "ft" || unit == "foot" || unit == "feet" || unit == "international foot") return 0.3048;
    if (unit == "us-ft" || unit == "ftus" || unit == "us survey foot" || unit == "us_survey_foot")
        return 1200.0 / 3937.0;
    return std::nullopt;
}

// The transformation from `from` to `to`; an input error naming `what`
// when PROJ has none.
tools::Transformation transformation(const tools::Crs& from, const tools::Crs& to, const std::string& what) {
    // The optional is unwrapped here, so callers get either a usable transformation or an
    // exception.
    std::optional<tools::Transformation> made = tools::Transformation::between(from, to);
    if (!made) throw SiteError(tools::withGdalMessage("no transformation " + what));
    return std::move(*made);
}

}  // namespace

// ---------------------------------------------------------------------------

ElevationModel::ElevationModel(const std::string& path, const std::string& statedUnits) : path_(path) {
    // The steps depend on their order: GDAL is set up before the open, the last error is cleared
    // so that a message fetched after a failure belongs to this open, and the band is taken only
    // once the raster is known to have one.
    tools::useGdal();
    CPLErrorReset();
    dataset_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR));
    const Place place{path, 0};
    if (!dataset_) throw SiteError(tools::withGdalMessage("cannot read the elevation model"), place);
    if (dataset_->GetRasterCount() < 1) throw SiteError("the elevation model has no raster band", place);
    band_ = dataset_->GetRasterBand(1);
    const std::string driver = dataset_->GetDriver() != nullptr ? dataset_->GetDriverName() : "";
    // These are text grids, in which a row is found by reading the rows before it; read() treats
    // them specially.
    readsInOrder_ = driver == "AAIGrid" || driver == "GRASSASCIIGrid" || driver == "ISG";
    width_ = dataset_->GetRasterXSize();
    height_ = dataset_->GetRasterYSize();
    // Interpolation takes a cell and its neighbour in both directions, so a single row or column
    // would leave it without a pair.
    if (width_ < 2 || height_ < 2) throw SiteError("the elevation model needs at least 2 by 2 cells", place);
    if (dataset_->GetGeoTransform(geoTransform_.data()) != CE_None)
        throw SiteError("the elevation model has no georeferencing (no geotransform)", place);
    // The inverse is what toPixel uses to go from coordinates to cells, so a transform without one
    // is refused at once.
    if (!GDALInvGeoTransform(geoTransform_.data(), inverse_.data()))
        throw SiteError("the elevation model's geotransform cannot be inverted", place);
    if (const OGRSpatialReference* srs = dataset_->GetSpatialRef(); srs != nullptr && !srs->IsEmpty())
        crs_ = tools::Crs(*srs);
    // The flag tells a declared no-data value from none at all; the returned number alone cannot.
    int hasNoData = 0;
    const double noData = band_->GetNoDataValue(&hasNoData);
    if (hasNoData != 0) noData_ = noData;
    scale_ = band_->GetScale();
    offset_ = band_->GetOffset();
    // GDAL defines a height as the stored value times scale plus offset. A scale of 0 would make
    // all cells equal, so it counts as 1.
    if (scale_ == 0.0) scale_ = 1.0;
    const char* unitType = band_->GetUnitType();
    const std::string tag = tools::trimmed(unitType != nullptr ? unitType : "");
    // Without a unit tag the caller's statement decides, and metres are assumed when that is empty
    // too. This branch leaves the constructor, so a step added at the end would not run for such
    // files.
    if (tag.empty()) {
        // Many formats (SRTM HGT, ESRI ASCII grids) say nothing of it.
        unitAssumed_ = statedUnits.empty();
        heightUnit_ = statedUnits.empty() ? "m" : statedUnits;
        unitMetres_ = heightUnit_ == "ft" ? 0.3048 : 1.0;
        return;
    }
    const auto unit = unitMetres(tag);
    if (!unit) throw SiteError("the elevation model's heights are in \"" + tag +
                                   "\", which kobu-site does not know (metres or feet)", place);
    // The exact factor and the short name are kept separately: a band in US survey feet converts
    // with 1200/3937 but is called "ft", and so agrees with a stated "ft".
    unitMetres_ = *unit;
    heightUnit_ = *unit == 1.0 ? "m" : "ft";
    if (!statedUnits.empty() && statedUnits != heightUnit_)
        throw SiteError("the elevation model's band gives its heights in \"" + tag + "\", but --dem-units says " +
                            statedUnits + "; leave --dem-units out, or mend the band's unit (gdal_edit.py -units)",
                        place);
}

// GDAL hands over a list that the caller must free, so the names are copied first. The model's own
// path stands in when the list is empty, so the result has at least one name.
std::vector<std::string> ElevationModel::files() const {
    std::vector<std::string> names;
    char** list = dataset_->GetFileList();
    for (char** name = list; name != nullptr && *name != nullptr; ++name) names.emplace_back(*name);
    CSLDestroy(list);
    if (names.empty()) names.push_back(path_);
    return names;
}

// Pixel coordinates are fractional and count from the outer corner of the raster: cell 0 covers 0
// to 1 and has its centre at 0.5. The const_cast only suits the GDAL signature; the coefficients
// are not changed.
Point ElevationModel::toPixel(Point dem) const {
    double column = 0.0, row = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(inverse_.data()), dem.x, dem.y, &column, &row);
    return {column, row};
}

Point ElevationModel::fromPixel(Point pixel) const {
    double x = 0.0, y = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(geoTransform_.data()), pixel.x, pixel.y, &x, &y);
    return {x, y};
}

// The count of rows read outlives the call, so no row is probed again once it has succeeded: after
// a call for row 5, a call for row 8 probes rows 5, 6 and 7. A failed row is not counted. Since
// this const method changes that count, calls from several threads need a lock.
void ElevationModel::readRowsBefore(int row) const {
    // GDAL finds a row of an ASCII grid by reading the rows before it; when
    // one of them cannot be read, each later row is looked for again from
    // every row before it, which takes twice as long for every row more (a
    // truncated file of 190 rows would never be done).  Read in order, one
    // cell a row, a row that cannot be read is the end.
    for (float cell = 0.0f; rowsRead_ < row; ++rowsRead_) {
        CPLErrorReset();
        if (band_->RasterIO(GF_Read, 0, rowsRead_, 1, 1, &cell, 1, 1, GDT_Float32, 0, 0) != CE_None)
            throw SiteError(tools::withGdalMessage("cannot read the elevation model's cells"), Place{path_, 0});
    }
}

// Fills `into` row by row with heights in metres and returns how many cells were dropped for a
// height outside the accepted range. Those cells and the missing ones both become NaN, but missing
// cells are not counted. The block must lie inside the raster.
std::size_t ElevationModel::read(int column, int row, int columns, int rows, std::vector<float>& into) const {
    into.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    if (readsInOrder_) readRowsBefore(row);
    CPLErrorReset();
    if (band_->RasterIO(GF_Read, column, row, columns, rows, into.data(), columns, rows, GDT_Float32, 0, 0) != CE_None)
        throw SiteError(tools::withGdalMessage("cannot read the elevation model's cells"), Place{path_, 0});
    // The no-data value compared as a 32-bit real, as the cells were read.
    const bool hasNoData = noData_.has_value();
    // A no-data value such as -9999.9 has no exact 32-bit form, so comparing the cells with the
    // 64-bit number would miss it.
    const float noData = hasNoData ? static_cast<float>(*noData_) : 0.0f;
    std::size_t unearthly = 0;
    for (float& value : into) {
        const bool missing = !std::isfinite(value) || (hasNoData && value == noData);
        const double height = missing ? 0.0 : metres(value);
        // Written as a negated range test so that a height that comes out as NaN also counts as
        // beyond.
        const bool beyond = !missing && !(height >= lowestGroundMetres && height <= highestGroundMetres);
        if (beyond) ++unearthly;
        value = missing || beyond ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(height);
    }
    return unearthly;
}

// ---------------------------------------------------------------------------

std::optional<Point> lonLatOf(const tools::Crs* dem, Point demPoint) {
    // No coordinate system, no transformation and a point that cannot be transformed all give an
    // empty result instead of an error, so the caller decides whether the position is needed.
    if (dem == nullptr) return std::nullopt;
    const std::optional<tools::Transformation> toLonLat = tools::Transformation::between(*dem, tools::Crs::wgs84());
    if (!toLonLat) return std::nullopt;
    double x = demPoint.x, y = demPoint.y;
    if (!toLonLat->get()->Transform(1, &x, &y)) return std::nullopt;
    return Point{x, y};
}

// The deck's system is chosen in this order: the one the user names, the DEM's own if it is
// projected, or the UTM zone of the source if the DEM is in degrees. Only the last needs the
// source's longitude and latitude. Without a DEM system both frames stay empty, and naming a deck
// system is then an error.
CoordinateFrames::CoordinateFrames(const tools::Crs* dem, const std::string& deckCrs,
                                   std::optional<Point> sourceLonLat) {
    if (dem == nullptr) {
        if (!deckCrs.empty())
            throw SiteError("--crs needs an elevation model with a coordinate system, and this one has none");
        return;
    }
    dem_ = *dem;
    if (!deckCrs.empty()) {
        CPLErrorReset();
        std::optional<tools::Crs> given = tools::Crs::fromUserInput(deckCrs);
        if (!given)
            throw SiteError(tools::withGdalMessage("--crs \"" + deckCrs + "\" is not a coordinate system GDAL knows"));
        // Degrees are refused because the deck's x and y are lengths, and distances are taken from
        // them directly.
        if (!given->isProjected())
            throw SiteError("--crs \"" + deckCrs + "\" is not a projected system; the deck needs x and y in a length unit");
        deck_ = *given;
    } else if (dem_.isProjected()) {
        deck_ = dem_;
    } else if (dem_.isGeographic()) {
        if (!sourceLonLat) throw SiteError("cannot find the UTM zone of the source");
        deck_ = tools::Crs::utmZone(dem_, *sourceLonLat);
    } else {
        throw SiteError("the elevation model's coordinate system is neither projected nor geographic");
    }
    deckUnitMetres_ = deck_.linearUnitMetres();
    // The negated test also catches NaN; an unusable unit counts as one metre, which keeps the
    // later divisions by it valid.
    if (!(deckUnitMetres_ > 0.0)) deckUnitMetres_ = 1.0;
    // When both systems are the same, the two transformations are left as they were constructed.
    // Otherwise both directions are made here, so a missing one is reported before any point is
    // converted.
    if (!deck_.sameAs(dem_)) {
        CPLErrorReset();
        toDem_ = transformation(deck_, dem_, "from the deck's coordinate system to the elevation model's");
        toDeck_ = transformation(dem_, deck_, "from the elevation model's coordinate system to the deck's");
    }
}

std::string CoordinateFrames::deckCrsName() const {
    if (deck_.empty()) return "the elevation model's own coordinates (no coordinate system), in metres";
    return deck_.nameWithCode();
}

std::string CoordinateFrames::demCrsName() const {
    if (dem_.empty()) return "the elevation model's own coordinates (no coordinate system), in metres";
    return "the elevation model's coordinate system, " + dem_.nameWithCode();
}

// Points on the deck's side are in metres whatever the unit of the deck's system, and those on the
// DEM's side are in its own units. With a deck system in feet, 1000 ft is held as 304.8.
void CoordinateFrames::deckToDem(std::span<Point> points) const { toDem_.apply(points, deckUnitMetres_, 1.0); }
void CoordinateFrames::demToDeck(std::span<Point> points) const { toDeck_.apply(points, 1.0, deckUnitMetres_); }

// The point is a copy, converted in place as a span of one, so the caller's point is unchanged.
Point CoordinateFrames::deckToDem(Point p) const {
    deckToDem(std::span<Point>(&p, 1));
    return p;
}

Point CoordinateFrames::demToDeck(Point p) const {
    demToDeck(std::span<Point>(&p, 1));
    return p;
}

// Makes its transformation anew on each call, so it suits a single source point rather than a long
// list. A point that cannot be placed shows itself by an x that is not finite.
Point CoordinateFrames::lonLatToDem(Point lonLat) const {
    if (dem_.empty()) throw SiteError("--source-lonlat needs an elevation model with a coordinate system");
    const tools::Transformation fromLonLat = transformation(
        tools::Crs::wgs84(), dem_, "from longitude and latitude to the elevation model's coordinate system");
    Point p = lonLat;
    fromLonLat.apply(std::span<Point>(&p, 1));
    if (!std::isfinite(p.x)) throw SiteError("--source-lonlat cannot be placed in the elevation model's coordinate system");
    return p;
}

// ---------------------------------------------------------------------------

std::unique_ptr<OGRGeometry> circleInDeck(Point centre, double radiusMetres, double deckUnitMetres) {
    // A ring of vertices at most a quarter of a degree apart: within a few
    // millionths of the radius of the circle.
    std::unique_ptr<OGRGeometry> arc(OGRGeometryFactory::approximateArcAngles(
        centre.x / deckUnitMetres, centre.y / deckUnitMetres, 0.0, radiusMetres / deckUnitMetres,
        radiusMetres / deckUnitMetres, 0.0, 0.0, 360.0, 0.25));
    // The line string still belongs to `arc`; its vertices are copied because a polygon needs a
    // closed ring. They are in deck units, the metres having been divided by the unit above.
    auto* line = arc->toLineString();
    auto ring = std::make_unique<OGRLinearRing>();
    for (int i = 0; i < line->getNumPoints(); ++i) ring->addPoint(line->getX(i), line->getY(i));
    ring->closeRings();
    auto polygon = std::make_unique<OGRPolygon>();
    // The polygon takes ownership of the ring, hence the release; keeping the pointer as well
    // would free it twice.
    polygon->addRingDirectly(ring.release());
    return polygon;
}

// Converts the circle vertex by vertex, so the result follows the distortion between the two
// systems; in degrees away from the equator it is no longer round.
std::unique_ptr<OGRGeometry> circleInDem(const CoordinateFrames& frames, Point centre, double radiusMetres) {
    auto circle = circleInDeck(centre, radiusMetres, frames.deckUnitMetres());
    auto* ring = circle->toPolygon()->getExteriorRing();
    std::vector<Point> points(static_cast<std::size_t>(ring->getNumPoints()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int k = static_cast<int>(i);
        // Back from deck units to metres, which is what deckToDem expects.
        points[i] = {ring->getX(k) * frames.deckUnitMetres(), ring->getY(k) * frames.deckUnitMetres()};
    }
    frames.deckToDem(points);
    auto demRing = std::make_unique<OGRLinearRing>();
    for (const Point& p : points) {
        // One vertex that cannot be placed rejects the whole circle, since leaving it out would
        // silently change the shape.
        if (!std::isfinite(p.x)) throw SiteError("the circle of the radius cannot be placed in the elevation model's coordinate system");
        demRing->addPoint(p.x, p.y);
    }
    auto polygon = std::make_unique<OGRPolygon>();
    polygon->addRingDirectly(demRing.release());
    return polygon;
}

// Measures the cells at the source, then works out and loads the window. The source is in deck
// metres, and the reach should cover the largest radius asked for later, because withinRadius
// marks cells of this window only.
Ground::Ground(const ElevationModel& dem, const CoordinateFrames& frames, Point sourceDeck, double reachMetres)
    : dem_(dem), frames_(frames), source_(sourceDeck) {
    const Point sourceDem = frames.deckToDem(sourceDeck);
    const Point pixel = dem.toPixel(sourceDem);
    // The size of a cell is found by stepping one column and one row from the source and measuring
    // both steps in deck metres. For a DEM in degrees with cells of one arc second at latitude 60,
    // that gives about 15 m by 31 m.
    std::array<Point, 3> corners{dem.fromPixel(pixel), dem.fromPixel({pixel.x + 1.0, pixel.y}),
                                 dem.fromPixel({pixel.x, pixel.y + 1.0})};
    frames.demToDeck(corners);
    cellSides_ = {std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y),
                  std::hypot(corners[2].x - corners[0].x, corners[2].y - corners[0].y)};
    // The negated comparison also refuses NaN, which a failed conversion would leave in the sides.
    if (!(cellMetres() > 0.0)) throw SiteError("the size of the elevation model's cells at the source is unknown");

    // The window: the cells under the circle of the reach, two more on every
    // side, within the DEM.
    const auto circle = circleInDem(frames, sourceDeck, reachMetres);
    OGREnvelope envelope;
    circle->getEnvelope(&envelope);
    // The limits start inside out, so that the corners can only widen them. All four corners are
    // needed: in a north-up raster rows grow as y falls, and in a rotated one any corner may be
    // the extreme.
    double left = dem.width(), right = 0.0, top = dem.height(), bottom = 0.0;
    for (const Point corner : {Point{envelope.MinX, envelope.MinY}, Point{envelope.MinX, envelope.MaxY},
                               Point{envelope.MaxX, envelope.MinY}, Point{envelope.MaxX, envelope.MaxY}}) {
        const Point p = dem.toPixel(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const auto clampTo = [](double value, int high) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(high)));
    };
    // With left 10.4 and right 20.7 in a wide DEM the window begins at column 8 and ends before
    // column 23, which is 15 columns. Clamping cuts it at the edges of the DEM.
    window_.column = clampTo(std::floor(left) - 2.0, dem.width());
    window_.row = clampTo(std::floor(top) - 2.0, dem.height());
    window_.columns = clampTo(std::ceil(right) + 2.0, dem.width()) - window_.column;
    window_.rows = clampTo(std::ceil(bottom) + 2.0, dem.height()) - window_.row;
    // Counted over the whole square, as if the DEM reached that far: a DEM
    // of fine cells that ends short of the radius would otherwise pass here
    // and have the rays sampled in billions of steps.
    const double cells = (std::ceil(right) - std::floor(left) + 4.0) * (std::ceil(bottom) - std::floor(top) + 4.0);
    if (!std::isfinite(cells))
        throw SiteError("the circle of the radius cannot be placed on the elevation model", Place{dem.path(), 0});
    // Tested before the read, which would otherwise allocate the whole block first.
    if (cells > maxWindowCells)
        throw SiteError(fmt::format("the cells within the radius number {:.0f}", cells) +
                            ", more than kobu-site holds (" + std::to_string(maxWindowCells) +
                            "); use a smaller radius or a coarser copy of the DEM (gdalwarp -tr)",
                        Place{dem.path(), 0});
    if (window_.columns > 0 && window_.rows > 0)
        unearthlyCells_ = dem.read(window_.column, window_.row, window_.columns, window_.rows, window_.metres);
}

// Takes the cell from the loaded window if it is there, or else reads that one cell from the file,
// which is much slower. Column and row count from the DEM's corner and must lie within it.
float Ground::cell(int column, int row) const {
    const int c = column - window_.column;
    const int r = row - window_.row;
    if (c >= 0 && r >= 0 && c < window_.columns && r < window_.rows) return window_.at(c, r);
    std::vector<float> one;
    dem_.read(column, row, 1, 1, one);
    return one[0];
}

// Cell values stand at cell centres, hence the shift by half a cell: pixel x 10.75 gives u 10.25,
// so cells 10 and 11 with weights 0.75 and 0.25. In the outer half cell the clamp holds the edge
// value instead of extrapolating.
GroundSample Ground::bilinear(Point pixel) const {
    const int width = dem_.width();
    const int height = dem_.height();
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y) || pixel.x < 0.0 || pixel.y < 0.0 ||
        pixel.x > width || pixel.y > height)
        return {GroundSample::Kind::offModel, 0.0};
    // Between the centres of cells c0, c0 + 1 and r0, r0 + 1.
    const double u = std::clamp(pixel.x - 0.5, 0.0, static_cast<double>(width - 1));
    const double v = std::clamp(pixel.y - 0.5, 0.0, static_cast<double>(height - 1));
    // At the far edge u equals width - 1; starting one cell earlier keeps c0 + 1 inside the
    // raster, and fu becomes 1.
    const int c0 = std::min(static_cast<int>(u), width - 2);
    const int r0 = std::min(static_cast<int>(v), height - 2);
    const double fu = u - c0;
    const double fv = v - r0;
    const std::array<double, 4> weight{(1.0 - fu) * (1.0 - fv), fu * (1.0 - fv), (1.0 - fu) * fv, fu * fv};
    const std::array<float, 4> value{cell(c0, r0), cell(c0 + 1, r0), cell(c0, r0 + 1), cell(c0 + 1, r0 + 1)};
    double sum = 0.0, weights = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        // Cells without data are left out and the sum is divided by the weights that remain. With
        // four weights of 0.25 and one cell missing, the other three are divided by 0.75.
        if (std::isnan(value[k])) continue;
        sum += weight[k] * value[k];
        weights += weight[k];
    }
    // No cell with data around the point, or the point exactly on the
    // centres of cells without data.
    if (!(weights > 0.0)) return {GroundSample::Kind::noData, 0.0};
    return {GroundSample::Kind::value, sum / weights};
}

std::vector<GroundSample> Ground::sampleDem(std::span<const Point> demPoints) const {
    std::vector<GroundSample> samples;
    samples.reserve(demPoints.size());
    for (const Point& p : demPoints) samples.push_back(bilinear(dem_.toPixel(p)));
    return samples;
}

// Works on a copy because the conversion changes its points in place. The samples keep the order
// of the points, one for each.
std::vector<GroundSample> Ground::sample(std::span<const Point> deckPoints) const {
    std::vector<Point> dem(deckPoints.begin(), deckPoints.end());
    frames_.deckToDem(dem);
    return sampleDem(dem);
}

GroundSample Ground::sample(Point deckPoint) const { return sample(std::span<const Point>(&deckPoint, 1))[0]; }

// Here c and r count from the window's corner, unlike in cell(), and the result is in DEM
// coordinates.
Point Ground::cellCentre(int c, int r) const {
    return dem_.fromPixel({window_.column + c + 0.5, window_.row + r + 0.5});
}

// The mask has one byte per window cell, row by row like the heights: 1 inside the circle, 0
// outside. With no options given, GDAL marks a cell when its centre lies in the polygon.
std::vector<std::uint8_t> Ground::withinRadius(double radiusMetres) const {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(window_.columns) * static_cast<std::size_t>(window_.rows), 0);
    // An empty window ends here, as a raster without cells cannot be created.
    if (mask.empty()) return mask;
    GDALDatasetUniquePtr raster(tools::gdalDriver("MEM").Create("", window_.columns, window_.rows, 1, GDT_Byte, nullptr));
    std::array<double, 6> transform = dem_.geoTransform();
    const Point origin = dem_.fromPixel({static_cast<double>(window_.column), static_cast<double>(window_.row)});
    // Only the origin moves to the window's corner; cell size and rotation stay those of the DEM,
    // so cells of the mask and of the window coincide.
    transform[0] = origin.x;
    transform[3] = origin.y;
    raster->SetGeoTransform(transform.data());
    const auto circle = circleInDem(frames_, source_, radiusMetres);
    int band = 1;
    double burn = 1.0;
    OGRGeometryH geometry = OGRGeometry::ToHandle(circle.get());
    CPLErrorReset();
    if (GDALRasterizeGeometries(GDALDataset::ToHandle(raster.get()), 1, &band, 1, &geometry, nullptr, nullptr, &burn,
                                nullptr, nullptr, nullptr) != CE_None)
        throw SiteError(tools::withGdalMessage("cannot mark the cells within the radius"));
    if (raster->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, window_.columns, window_.rows, mask.data(), window_.columns,
                                           window_.rows, GDT_Byte, 0, 0) != CE_None)
        throw SiteError(tools::withGdalMessage("cannot mark the cells within the radius"));
    return mask;
}

}  // namespace site
