/*
 * Opens a raster of heights through GDAL, relates its coordinates to the deck's, and interpolates
 * the ground at points of either system. A deck point is divided by the deck's linear unit,
 * transformed to the DEM's system, turned into a pixel position by the inverse geotransform and
 * weighted between four cells. A Ground keeps one window of cells in memory, already in metres
 * with NaN for no data, and reads a cell outside it singly from the file. It refers to its
 * ElevationModel and CoordinateFrames without owning them, so both must outlive it.
 */
#include "site/elevation.hpp"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_alg.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <mutex>

#include "site/diagnostics.hpp"

namespace site {

namespace {

// Marks a point that could not be transformed. Test for it with std::isfinite, since NaN compares
// unequal even to itself.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// GDAL writes its errors to standard error by default; kobu-site reports
// them in its own messages instead.
void CPL_STDCALL keepQuiet(CPLErr, CPLErrorNum, const char*) {}

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
// non-ASCII byte can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Metres per unit of a band's unit type: empty or metres 1, feet 0.3048, US
// survey feet 1200/3937.
std::optional<double> unitMetres(const std::string& unitType) {
    // Names are compared without regard to case. An unknown one gives nullopt, which the
    // ElevationModel constructor turns into an error rather than assuming metres.
    const std::string unit = lower(unitType);
    if (unit.empty() || unit == "m" || unit == "metre" || unit == "meter" || unit == "metres" || unit == "meters")
        return 1.0;
    if (unit == "ft" || unit == "foot" || unit == "feet" || unit == "international foot") return 0.3048;
    // The two feet differ by two parts in a million, about 6 mm in a height of 3000 m.
    if (unit == "us-ft" || unit == "ftus" || unit == "us survey foot" || unit == "us_survey_foot")
        return 1200.0 / 3937.0;
    return std::nullopt;
}

// Makes x the longitude or easting and y the latitude or northing, as geotransforms have them.
// Without it a system such as EPSG:4326 would take latitude first and the points would be swapped.
void traditionalOrder(OGRSpatialReference& srs) { srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER); }

// The caller owns the result: CoordinateFrames destroys its two in the destructor, lonLatToDem
// holds its own in a unique_ptr. `what` completes the error message.
OGRCoordinateTransformation* transformation(const OGRSpatialReference& from, const OGRSpatialReference& to,
                                            const std::string& what) {
    OGRCoordinateTransformation* ct = OGRCreateCoordinateTransformation(&from, &to);
    if (ct == nullptr) throw SiteError(gdalMessage("no transformation " + what));
    return ct;
}

// Divides by `unitIn` to reach the coordinates of the source system, transforms, and multiplies by
// `unitOut`. A null `ct` means the systems are the same, so only the units change: 304.8 deck
// metres with a deck unit of 0.3048 become 1000 feet.
void transform(OGRCoordinateTransformation* ct, double unitIn, double unitOut, std::span<Point> points) {
    if (points.empty()) return;
    std::vector<double> x(points.size()), y(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[i] = points[i].x / unitIn;
        y[i] = points[i].y / unitIn;
    }
    // Starts as all failed, so a point the transformation does not mark as done counts as failed.
    // The call's own result is not used; each point is judged by its flag.
    std::vector<int> ok(points.size(), 0);
    if (ct != nullptr) {
        ct->Transform(static_cast<int>(points.size()), x.data(), y.data(), nullptr, ok.data());
    } else {
        std::fill(ok.begin(), ok.end(), 1);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A failed point gets NaN in both coordinates, which is why callers need to test only x.
        if (ok[i] != 0 && std::isfinite(x[i]) && std::isfinite(y[i])) {
            points[i] = {x[i] * unitOut, y[i] * unitOut};
        } else {
            points[i] = {notANumber, notANumber};
        }
    }
}

}  // namespace

void initialiseGdal() {
    // The constructor of each ElevationModel calls this, so repeated calls, even from several
    // threads, must do the work once. The handler silences only the printing; GDAL still keeps its
    // last message for gdalMessage.
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetErrorHandler(keepQuiet);
    });
}

std::string gdalMessage(const std::string& fallback) {
    // The text is copied before the reset because the pointer leads into GDAL's own buffer. The
    // result is `fallback` followed by GDAL's text, and the reset keeps that text from turning up
    // again in a later, unrelated error.
    const char* message = CPLGetLastErrorMsg();
    std::string text = message != nullptr ? message : "";
    CPLErrorReset();
    if (text.empty()) return fallback;
    return fallback + ": " + text;
}

// ---------------------------------------------------------------------------

ElevationModel::ElevationModel(const std::string& path) : path_(path) {
    initialiseGdal();
    CPLErrorReset();
    // GDAL_OF_VERBOSE_ERROR makes a failed open leave its reason behind for gdalMessage; the reset
    // before it clears any older message.
    dataset_.reset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR));
    const Place place{path, 0};
    if (!dataset_) throw SiteError(gdalMessage("cannot read the elevation model"), place);
    if (dataset_->GetRasterCount() < 1) throw SiteError("the elevation model has no raster band", place);
    band_ = dataset_->GetRasterBand(1);
    width_ = dataset_->GetRasterXSize();
    height_ = dataset_->GetRasterYSize();
    // Bilinear interpolation takes two neighbouring columns and two rows, so a single row or
    // column would give it a cell index of -1.
    if (width_ < 2 || height_ < 2) throw SiteError("the elevation model needs at least 2 by 2 cells", place);
    if (dataset_->GetGeoTransform(geoTransform_.data()) != CE_None)
        throw SiteError("the elevation model has no georeferencing (no geotransform)", place);
    // The inverse serves toPixel; it does not exist when, for example, a cell has no width.
    if (!GDALInvGeoTransform(geoTransform_.data(), inverse_.data()))
        throw SiteError("the elevation model's geotransform cannot be inverted", place);
    // Without a system crs_ stays empty and crs() gives null, which CoordinateFrames takes as the
    // deck sharing the DEM's coordinates.
    if (const OGRSpatialReference* srs = dataset_->GetSpatialRef(); srs != nullptr && !srs->IsEmpty()) {
        crs_ = *srs;
        traditionalOrder(crs_);
    }
    // Kept in the raw units of the band, because `read` compares it before scale, offset and unit
    // are applied.
    int hasNoData = 0;
    const double noData = band_->GetNoDataValue(&hasNoData);
    if (hasNoData != 0) noData_ = noData;
    scale_ = band_->GetScale();
    offset_ = band_->GetOffset();
    // A scale of 0 would flatten the ground to one height and make `raw` divide by 0.
    if (scale_ == 0.0) scale_ = 1.0;
    const char* unitType = band_->GetUnitType();
    const auto unit = unitMetres(unitType != nullptr ? unitType : "");
    // A null unit type counts as empty and so as metres; whenever this error is thrown unitType is
    // therefore a real string.
    if (!unit) throw SiteError(std::string("the elevation model's heights are in \"") + unitType +
                                   "\", which kobu-site does not know (metres or feet)", place);
    unitMetres_ = *unit;
}

// No bounds are checked: a point outside the DEM gives a position below 0 or beyond the width or
// height, which the callers test. With the west edge at x = 500000 and cells of 30, x = 500045 is
// column 1.5, the centre of the second cell.
Point ElevationModel::toPixel(Point dem) const {
    double column = 0.0, row = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(inverse_.data()), dem.x, dem.y, &column, &row);
    return {column, row};
}

// Whole numbers are the corners of cells; a centre needs 0.5 added to both, as cellCentre does.
Point ElevationModel::fromPixel(Point pixel) const {
    double x = 0.0, y = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(geoTransform_.data()), pixel.x, pixel.y, &x, &y);
    return {x, y};
}

void ElevationModel::read(int column, int row, int columns, int rows, std::vector<float>& into) const {
    // The window must lie within the DEM, or GDAL refuses the read and a SiteError follows.
    into.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    CPLErrorReset();
    if (band_->RasterIO(GF_Read, column, row, columns, rows, into.data(), columns, rows, GDT_Float32, 0, 0) != CE_None)
        throw SiteError(gdalMessage("cannot read the elevation model's cells"), Place{path_, 0});
    // The no-data value compared as a 32-bit real, as the cells were read.
    const bool hasNoData = noData_.has_value();
    // A no-data value such as -9999.9 has no exact 32-bit form, so the cells hold it rounded and a
    // comparison in double would miss them.
    const float noData = hasNoData ? static_cast<float>(*noData_) : 0.0f;
    for (float& value : into) {
        // Tested on the raw value, before `metres` changes it. An infinite cell counts as missing
        // too, and NaN is the one mark the rest of the code has to know.
        const bool missing = !std::isfinite(value) || (hasNoData && value == noData);
        value = missing ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(metres(value));
    }
}

// ---------------------------------------------------------------------------

std::optional<Point> lonLatOf(const OGRSpatialReference* dem, Point demPoint) {
    // Failures here give nullopt instead of an error, since only a geographic DEM without --crs
    // needs the answer; CoordinateFrames complains in that case.
    if (dem == nullptr) return std::nullopt;
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    traditionalOrder(wgs84);
    // A copy, so that the axis order can be set without touching the caller's system.
    OGRSpatialReference from(*dem);
    traditionalOrder(from);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&from, &wgs84));
    if (!ct) return std::nullopt;
    double x = demPoint.x, y = demPoint.y;
    if (!ct->Transform(1, &x, &y)) return std::nullopt;
    return Point{x, y};
}

CoordinateFrames::CoordinateFrames(const OGRSpatialReference* dem, const std::string& deckCrs,
                                   std::optional<Point> sourceLonLat) {
    // With no system both references stay empty, both transformations null and the unit 1, so deck
    // and DEM coordinates are the same numbers.
    if (dem == nullptr) {
        if (!deckCrs.empty())
            throw SiteError("--crs needs an elevation model with a coordinate system, and this one has none");
        return;
    }
    dem_ = *dem;
    traditionalOrder(dem_);
    if (!deckCrs.empty()) {
        CPLErrorReset();
        if (deck_.SetFromUserInput(deckCrs.c_str()) != OGRERR_NONE)
            throw SiteError(gdalMessage("--crs \"" + deckCrs + "\" is not a coordinate system GDAL knows"));
        // A geographic system would give degrees, in which the radius and the distances in metres
        // mean nothing.
        if (!deck_.IsProjected())
            throw SiteError("--crs \"" + deckCrs + "\" is not a projected system; the deck needs x and y in a length unit");
    } else if (dem_.IsProjected()) {
        deck_ = dem_;
    } else if (dem_.IsGeographic()) {
        if (!sourceLonLat) throw SiteError("cannot find the UTM zone of the source");
        // The regular zones of six degrees: longitude 15.2 gives (15.2 + 180) / 6 = 32.5, so 32 +
        // 1 = zone 33. Longitude 180 itself would give 61 and is clamped to 60.
        const int zone = std::clamp(static_cast<int>(std::floor((sourceLonLat->x + 180.0) / 6.0)) + 1, 1, 60);
        const bool north = sourceLonLat->y >= 0.0;
        // Taking over the DEM's geographic system keeps its datum, so the deck and the DEM differ
        // by the projection alone.
        deck_.CopyGeogCSFrom(&dem_);
        deck_.SetUTM(zone, north ? TRUE : FALSE);
        const char* datum = dem_.GetAttrValue("GEOGCS");
        deck_.SetProjCS(("UTM zone " + std::to_string(zone) + (north ? "N" : "S") + " on " +
                         (datum != nullptr ? datum : "the elevation model's datum"))
                            .c_str());
        // On a datum with EPSG codes for its zones (WGS 84, NAD83, ETRS89, ...),
        // the zone as EPSG defines it.
        if (deck_.AutoIdentifyEPSG() == OGRERR_NONE) {
            const char* code = deck_.GetAuthorityCode(nullptr);
            OGRSpatialReference known;
            // Imported into an object of its own, so that a failed import leaves the zone built
            // above in place.
            if (code != nullptr && known.importFromEPSG(std::atoi(code)) == OGRERR_NONE) deck_ = known;
        }
    } else {
        throw SiteError("the elevation model's coordinate system is neither projected nor geographic");
    }
    // Must follow the last assignment to deck_, since `known` brings its own axis order, and come
    // before the transformations are made from it.
    traditionalOrder(deck_);
    deckUnitMetres_ = deck_.GetLinearUnits();
    if (!(deckUnitMetres_ > 0.0)) deckUnitMetres_ = 1.0;
    // When the systems are the same the pointers stay null, which `transform` takes as no change
    // and sameSystems() reports.
    if (!deck_.IsSame(&dem_)) {
        CPLErrorReset();
        toDem_ = transformation(deck_, dem_, "from the deck's coordinate system to the elevation model's");
        toDeck_ = transformation(dem_, deck_, "from the elevation model's coordinate system to the deck's");
    }
}

CoordinateFrames::~CoordinateFrames() {
    // Both are owned through raw pointers, which is why copying is deleted: a copy would destroy
    // them a second time.
    OGRCoordinateTransformation::DestroyCT(toDem_);
    OGRCoordinateTransformation::DestroyCT(toDeck_);
}

std::string CoordinateFrames::deckCrsName() const {
    if (deck_.IsEmpty()) return "the elevation model's own coordinates (no coordinate system), in metres";
    std::string name = deck_.GetName() != nullptr ? deck_.GetName() : "unnamed";
    const char* authority = deck_.GetAuthorityName(nullptr);
    const char* code = deck_.GetAuthorityCode(nullptr);
    // The code is added only when authority and number are both known; a zone built on another
    // datum shows just its name.
    if (authority != nullptr && code != nullptr) name += std::string(" (") + authority + ":" + code + ")";
    return name;
}

// The DEM's side has unit 1 because its coordinates stay as the DEM has them, be they degrees,
// feet or metres; only the deck's side is held in metres.
void CoordinateFrames::deckToDem(std::span<Point> points) const { transform(toDem_, deckUnitMetres_, 1.0, points); }
void CoordinateFrames::demToDeck(std::span<Point> points) const { transform(toDeck_, 1.0, deckUnitMetres_, points); }

Point CoordinateFrames::deckToDem(Point p) const {
    deckToDem(std::span<Point>(&p, 1));
    return p;
}

Point CoordinateFrames::demToDeck(Point p) const {
    demToDeck(std::span<Point>(&p, 1));
    return p;
}

Point CoordinateFrames::lonLatToDem(Point lonLat) const {
    if (dem_.IsEmpty()) throw SiteError("--source-lonlat needs an elevation model with a coordinate system");
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    traditionalOrder(wgs84);
    std::unique_ptr<OGRCoordinateTransformation> ct(
        transformation(wgs84, dem_, "from longitude and latitude to the elevation model's coordinate system"));
    // A copy, because `transform` works in place; the result is in the DEM's own units, so both
    // units are 1.
    Point p = lonLat;
    transform(ct.get(), 1.0, 1.0, std::span<Point>(&p, 1));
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
    auto* line = arc->toLineString();
    auto ring = std::make_unique<OGRLinearRing>();
    for (int i = 0; i < line->getNumPoints(); ++i) ring->addPoint(line->getX(i), line->getY(i));
    // Makes the last vertex equal the first, which the sine and cosine of 360 degrees need not do
    // exactly.
    ring->closeRings();
    auto polygon = std::make_unique<OGRPolygon>();
    // addRingDirectly takes ownership, hence the release; the unique_ptr must not delete the ring
    // as well.
    polygon->addRingDirectly(ring.release());
    return polygon;
}

std::unique_ptr<OGRGeometry> circleInDem(const CoordinateFrames& frames, Point centre, double radiusMetres) {
    auto circle = circleInDeck(centre, radiusMetres, frames.deckUnitMetres());
    // The ring belongs to `circle`, which must live until its vertices are copied. They are turned
    // back into deck metres because deckToDem expects those.
    auto* ring = circle->toPolygon()->getExteriorRing();
    std::vector<Point> points(static_cast<std::size_t>(ring->getNumPoints()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int k = static_cast<int>(i);
        points[i] = {ring->getX(k) * frames.deckUnitMetres(), ring->getY(k) * frames.deckUnitMetres()};
    }
    frames.deckToDem(points);
    auto demRing = std::make_unique<OGRLinearRing>();
    for (const Point& p : points) {
        // One lost vertex stops the run: leaving it out would cut a piece off the area without a
        // word.
        if (!std::isfinite(p.x)) throw SiteError("the circle of the radius cannot be placed in the elevation model's coordinate system");
        demRing->addPoint(p.x, p.y);
    }
    auto polygon = std::make_unique<OGRPolygon>();
    polygon->addRingDirectly(demRing.release());
    return polygon;
}

Ground::Ground(const ElevationModel& dem, const CoordinateFrames& frames, Point sourceDeck, double reachMetres)
    : dem_(dem), frames_(frames), source_(sourceDeck) {
    const Point sourceDem = frames.deckToDem(sourceDeck);
    const Point pixel = dem.toPixel(sourceDem);
    // The source's position, one column further and one row further, all taken to the deck. The
    // sides are thus in metres even for a DEM in degrees: a cell of one arc second at latitude 60
    // is about 31 m tall but only half as wide.
    std::array<Point, 3> corners{dem.fromPixel(pixel), dem.fromPixel({pixel.x + 1.0, pixel.y}),
                                 dem.fromPixel({pixel.x, pixel.y + 1.0})};
    frames.demToDeck(corners);
    cellSides_ = {std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y),
                  std::hypot(corners[2].x - corners[0].x, corners[2].y - corners[0].y)};
    // Written as a negation so that a NaN size is refused as well as 0.
    if (!(cellMetres() > 0.0)) throw SiteError("the size of the elevation model's cells at the source is unknown");

    // The window: the cells under the circle of the reach, two more on every
    // side, within the DEM.
    const auto circle = circleInDem(frames, sourceDeck, reachMetres);
    OGREnvelope envelope;
    circle->getEnvelope(&envelope);
    // Start values at the opposite edges, so that the corners below can only widen the range. All
    // four are needed: rows usually run against y, and in a rotated DEM any corner may be the
    // extreme one.
    double left = dem.width(), right = 0.0, top = dem.height(), bottom = 0.0;
    for (const Point corner : {Point{envelope.MinX, envelope.MinY}, Point{envelope.MinX, envelope.MaxY},
                               Point{envelope.MaxX, envelope.MinY}, Point{envelope.MaxX, envelope.MaxY}}) {
        const Point p = dem.toPixel(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Clamped while still a double, so that a far position cannot overflow the conversion to int.
    const auto clampTo = [](double value, int high) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(high)));
    };
    // The first cell is set before the counts, which are measured from it. With left at 120.7 and
    // right at 180.2 the window starts at 118 and ends before 183, so it has 65 columns.
    window_.column = clampTo(std::floor(left) - 2.0, dem.width());
    window_.row = clampTo(std::floor(top) - 2.0, dem.height());
    window_.columns = clampTo(std::ceil(right) + 2.0, dem.width()) - window_.column;
    window_.rows = clampTo(std::ceil(bottom) + 2.0, dem.height()) - window_.row;
    // Multiplied as doubles because the product may exceed an int, and checked before `read`
    // allocates anything: the limit stands for 400 MB.
    const double cells = static_cast<double>(window_.columns) * static_cast<double>(window_.rows);
    if (cells > maxWindowCells)
        throw SiteError("the cells within the radius number " + std::to_string(static_cast<long long>(cells)) +
                            ", more than kobu-site holds (" + std::to_string(maxWindowCells) +
                            "); use a smaller radius or a coarser copy of the DEM (gdalwarp -tr)",
                        Place{dem.path(), 0});
    // An empty window is allowed; `cell` then fetches what it needs from the file.
    if (window_.columns > 0 && window_.rows > 0)
        dem.read(window_.column, window_.row, window_.columns, window_.rows, window_.metres);
}

// Takes a column and row of the whole DEM, which must lie within it; bilinear sees to that. A cell
// outside the window costs a read of its own, so the window should cover most samples.
float Ground::cell(int column, int row) const {
    const int c = column - window_.column;
    const int r = row - window_.row;
    if (c >= 0 && r >= 0 && c < window_.columns && r < window_.rows) return window_.at(c, r);
    std::vector<float> one;
    dem_.read(column, row, 1, 1, one);
    return one[0];
}

GroundSample Ground::bilinear(Point pixel) const {
    const int width = dem_.width();
    const int height = dem_.height();
    // The outer edges belong to the DEM. A point that could not be transformed arrives here as NaN
    // and counts as off the model.
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y) || pixel.x < 0.0 || pixel.y < 0.0 ||
        pixel.x > width || pixel.y > height)
        return {GroundSample::Kind::offModel, 0.0};
    // Between the centres of cells c0, c0 + 1 and r0, r0 + 1.
    const double u = std::clamp(pixel.x - 0.5, 0.0, static_cast<double>(width - 1));
    const double v = std::clamp(pixel.y - 0.5, 0.0, static_cast<double>(height - 1));
    // At the far edge u is width - 1; stopping c0 at width - 2 gives a fraction of 1 and keeps c0
    // + 1 inside the DEM.
    const int c0 = std::min(static_cast<int>(u), width - 2);
    const int r0 = std::min(static_cast<int>(v), height - 2);
    const double fu = u - c0;
    const double fv = v - r0;
    // In the same order as `value` below; the four add up to 1.
    const std::array<double, 4> weight{(1.0 - fu) * (1.0 - fv), fu * (1.0 - fv), (1.0 - fu) * fv, fu * fv};
    const std::array<float, 4> value{cell(c0, r0), cell(c0 + 1, r0), cell(c0, r0 + 1), cell(c0 + 1, r0 + 1)};
    double sum = 0.0, weights = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (std::isnan(value[k])) continue;
        sum += weight[k] * value[k];
        weights += weight[k];
    }
    // No cell with data around the point, or the point exactly on the
    // centres of cells without data.
    if (!(weights > 0.0)) return {GroundSample::Kind::noData, 0.0};
    // Dividing by the weights present makes up for missing cells: 10, 20 and 30 m at 0.25 each sum
    // to 15, and 15 / 0.75 = 20 m.
    return {GroundSample::Kind::value, sum / weights};
}

std::vector<GroundSample> Ground::sampleDem(std::span<const Point> demPoints) const {
    std::vector<GroundSample> samples;
    samples.reserve(demPoints.size());
    for (const Point& p : demPoints) samples.push_back(bilinear(dem_.toPixel(p)));
    return samples;
}

std::vector<GroundSample> Ground::sample(std::span<const Point> deckPoints) const {
    // A copy, since deckToDem overwrites its points. The samples come back in the order of the
    // points.
    std::vector<Point> dem(deckPoints.begin(), deckPoints.end());
    frames_.deckToDem(dem);
    return sampleDem(dem);
}

GroundSample Ground::sample(Point deckPoint) const { return sample(std::span<const Point>(&deckPoint, 1))[0]; }

Point Ground::cellCentre(int c, int r) const {
    return dem_.fromPixel({window_.column + c + 0.5, window_.row + r + 0.5});
}

std::vector<std::uint8_t> Ground::withinRadius(double radiusMetres) const {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(window_.columns) * static_cast<std::size_t>(window_.rows), 0);
    // A window without cells has nothing to mark, and no raster could be made for it.
    if (mask.empty()) return mask;
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    if (memory == nullptr) throw SiteError("GDAL's MEM driver is missing");
    GDALDatasetUniquePtr raster(memory->Create("", window_.columns, window_.rows, 1, GDT_Byte, nullptr));
    // The cell steps and rotation stay the DEM's; only the origin moves to the corner of the
    // window's first cell. The mask therefore lines up index for index with window().metres.
    std::array<double, 6> transform = dem_.geoTransform();
    const Point origin = dem_.fromPixel({static_cast<double>(window_.column), static_cast<double>(window_.row)});
    transform[0] = origin.x;
    transform[3] = origin.y;
    raster->SetGeoTransform(transform.data());
    const auto circle = circleInDem(frames_, source_, radiusMetres);
    int band = 1;
    double burn = 1.0;
    // A handle only borrows the polygon; `circle` keeps owning it and must outlive the call.
    OGRGeometryH geometry = OGRGeometry::ToHandle(circle.get());
    CPLErrorReset();
    if (GDALRasterizeGeometries(GDALDataset::ToHandle(raster.get()), 1, &band, 1, &geometry, nullptr, nullptr, &burn,
                                nullptr, nullptr, nullptr) != CE_None)
        throw SiteError(gdalMessage("cannot mark the cells within the radius"));
    if (raster->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, window_.columns, window_.rows, mask.data(), window_.columns,
                                           window_.rows, GDT_Byte, 0, 0) != CE_None)
        throw SiteError(gdalMessage("cannot mark the cells within the radius"));
    return mask;
}

}  // namespace site
