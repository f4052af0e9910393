/*
 * Wraps GDAL's reference systems and transformations so that callers see x-first points and empty
 * optionals instead of GDAL status codes. Every Crs owns its GDAL object, and its constructor sets
 * the axis order; most factories set it again once the definition is loaded.
 * Transformation::between joins two systems, and apply runs points through the result, marking
 * failures as NaN. lonLatOf and gridConvergence build their transformations anew on each call and
 * turn those NaN values into an empty result.
 */
#include "tools/crs.hpp"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "tools/gdal.hpp"

namespace tools {

namespace {

// x east (or longitude) first, whatever the authority's order of axes.
void traditionalOrder(OGRSpatialReference& srs) { srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER); }

}  // namespace

Crs::Crs() : srs_(std::make_unique<OGRSpatialReference>()) { traditionalOrder(*srs_); }

Crs::Crs(const OGRSpatialReference& reference) : srs_(std::make_unique<OGRSpatialReference>(reference)) {
    traditionalOrder(*srs_);
}

Crs::Crs(const Crs& other) : srs_(std::make_unique<OGRSpatialReference>(*other.srs_)), epsg_(other.epsg_) {
    traditionalOrder(*srs_);
}

Crs& Crs::operator=(const Crs& other) {
    if (this != &other) {
        *srs_ = *other.srs_;
        traditionalOrder(*srs_);
        epsg_ = other.epsg_;
    }
    return *this;
}

// Defined here, where OGRSpatialReference is a complete type, as the unique_ptr needs for deleting
// it; the header only declares the class.
Crs::~Crs() = default;

Crs Crs::local(const char* name) {
    useGdal();
    Crs crs;
    crs.srs_->SetLocalCS(name);
    crs.srs_->SetLinearUnits(SRS_UL_METER, 1.0);
    return crs;
}

std::optional<Crs> Crs::fromEpsg(std::int32_t code) {
    useGdal();
    Crs crs;
    if (crs.srs_->importFromEPSG(code) != OGRERR_NONE) return std::nullopt;
    // Set once the definition is in place. EPSG:4326, for example, is defined with latitude first,
    // and without this order its x would be read as latitude.
    traditionalOrder(*crs.srs_);
    crs.epsg_ = code;
    return crs;
}

// epsg_ stays empty here even for text such as EPSG:32633; only fromEpsg records a code.
std::optional<Crs> Crs::fromUserInput(const std::string& text) {
    useGdal();
    Crs crs;
    if (crs.srs_->SetFromUserInput(text.c_str()) != OGRERR_NONE) return std::nullopt;
    traditionalOrder(*crs.srs_);
    return crs;
}

Crs Crs::wgs84() {
    useGdal();
    Crs crs;
    crs.srs_->SetWellKnownGeogCS("WGS84");
    traditionalOrder(*crs.srs_);
    return crs;
}

Crs Crs::utmZone(const Crs& datumOf, XY lonLat) {
    // A longitude of any turn (200 as -160), counted in whole zones while
    // still a real, so that no longitude overflows the zone's integer.
    const double longitude = std::isfinite(lonLat.x) ? std::remainder(lonLat.x, 360.0) : 0.0;
    // Zones are 6 degrees wide, counted from 180 west. Longitude 15 gives floor(195 / 6) + 1 = 33,
    // and 200, already brought to -160, gives floor(20 / 6) + 1 = 4. Exactly 180 would give 61,
    // which the clamp brings back to 60.
    const int zone = static_cast<int>(std::clamp(std::floor((longitude + 180.0) / 6.0) + 1.0, 1.0, 60.0));
    const bool north = lonLat.y >= 0.0;
    Crs crs;
    OGRSpatialReference& utm = *crs.srs_;
    utm.CopyGeogCSFrom(datumOf.srs_.get());
    utm.SetUTM(zone, north ? TRUE : FALSE);
    const char* datum = datumOf.srs_->GetAttrValue("GEOGCS");
    utm.SetProjCS(("UTM zone " + std::to_string(zone) + (north ? "N" : "S") + " on " +
                   (datum != nullptr ? datum : "an unnamed datum"))
                      .c_str());
    // When GDAL recognises the zone as a registered one, the EPSG definition replaces the
    // hand-built system, name included. If either step fails, the system built above is kept with
    // its own name.
    if (utm.AutoIdentifyEPSG() == OGRERR_NONE) {
        const char* code = utm.GetAuthorityCode(nullptr);
        OGRSpatialReference known;
        if (code != nullptr && known.importFromEPSG(std::atoi(code)) == OGRERR_NONE) utm = known;
    }
    traditionalOrder(utm);
    return crs;
}

bool Crs::empty() const { return srs_->IsEmpty(); }
bool Crs::isLocal() const { return srs_->IsLocal(); }
bool Crs::isProjected() const { return srs_->IsProjected(); }
bool Crs::isGeographic() const { return srs_->IsGeographic(); }
bool Crs::sameAs(const Crs& other) const { return srs_->IsSame(other.srs_.get()); }
double Crs::linearUnitMetres() const { return srs_->GetLinearUnits(); }

std::string Crs::name() const {
    const char* name = srs_->GetName();
    return name != nullptr ? name : "unnamed";
}

std::string Crs::nameWithCode() const {
    std::string text = name();
    const char* authority = srs_->GetAuthorityName(nullptr);
    const char* code = srs_->GetAuthorityCode(nullptr);
    if (authority != nullptr && code != nullptr) text += std::string(" (") + authority + ":" + code + ")";
    return text;
}

// All bounds count as inside. With west 170 and east -170 the area spans the 180 degree line, so
// 175 and -175 both pass, one by each side of the "or", while 0 passes neither.
bool Crs::AreaOfUse::contains(XY lonLat) const {
    const bool withinLatitudes = lonLat.y >= south && lonLat.y <= north;
    const bool withinLongitudes =
        west <= east ? lonLat.x >= west && lonLat.x <= east : lonLat.x >= west || lonLat.x <= east;
    return withinLatitudes && withinLongitudes;
}

std::optional<Crs::AreaOfUse> Crs::areaOfUse() const {
    AreaOfUse area;
    const char* name = nullptr;
    if (!srs_->GetAreaOfUse(&area.west, &area.south, &area.east, &area.north, &name)) return std::nullopt;
    // PROJ gives -1000 for bounds it does not know.
    if (area.west < -180.0 || area.south < -90.0 || area.east < -180.0 || area.north < -90.0) return std::nullopt;
    area.name = name != nullptr ? name : "";
    return area;
}

// apply reports a failed point as NaN in both coordinates, so checking x alone is enough.
std::optional<XY> Crs::lonLatOf(XY point) const {
    const std::optional<Transformation> toLonLat = Transformation::between(*this, wgs84());
    if (!toLonLat) return std::nullopt;
    XY lonLat[] = {point};
    toLonLat->apply(lonLat);
    if (!std::isfinite(lonLat[0].x)) return std::nullopt;
    return lonLat[0];
}

std::optional<double> Crs::gridConvergence(XY point) const {
    if (!isProjected()) return std::nullopt;
    // The system's own geographic system, so that no change of datum comes
    // between the point and its meridian.
    const std::unique_ptr<OGRSpatialReference> geographic(srs_->CloneGeogCS());
    if (!geographic) return std::nullopt;
    const Crs lonLatSystem(*geographic);
    const std::optional<Transformation> toLonLat = Transformation::between(*this, lonLatSystem);
    const std::optional<Transformation> toGrid = Transformation::between(lonLatSystem, *this);
    if (!toLonLat || !toGrid) return std::nullopt;
    XY lonLat[] = {point};
    toLonLat->apply(lonLat);
    // A step of about 11 m along the meridian, back in the grid: its
    // bearing there is true north's.
    XY along[] = {lonLat[0], {lonLat[0].x, lonLat[0].y + 1e-4}};
    // Both ends go through the same transformation, so the difference compares like with like; the
    // original point is not reused as the start.
    toGrid->apply(along);
    const double dx = along[1].x - along[0].x;
    const double dy = along[1].y - along[0].y;
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0.0 && dy == 0.0)) return std::nullopt;
    constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
    // The arguments are east then north, the reverse of the usual atan2(y, x), so the angle runs
    // clockwise from the grid's y axis. A step of dx 0.2 and dy 11.1 gives about 1.03 degrees:
    // true north lies east of grid north.
    return std::atan2(dx, dy) * degreesPerRadian;
}

void Transformation::Destroy::operator()(OGRCoordinateTransformation* ct) const {
    OGRCoordinateTransformation::DestroyCT(ct);
}

Transformation::Transformation() = default;
Transformation::Transformation(Transformation&&) noexcept = default;
Transformation& Transformation::operator=(Transformation&&) noexcept = default;
Transformation::~Transformation() = default;

std::optional<Transformation> Transformation::between(const Crs& from, const Crs& to) {
    OGRCoordinateTransformation* ct = OGRCreateCoordinateTransformation(&from.reference(), &to.reference());
    if (ct == nullptr) return std::nullopt;
    Transformation made;
    made.ct_.reset(ct);
    return made;
}

// The units are metres per unit of each system when the caller works in metres: with unitIn
// 0.3048, an x of 304.8 enters the transformation as 1000 feet. The scaling also applies to the
// identity. The number of points must fit an int, which is what GDAL takes.
void Transformation::apply(std::span<XY> points, double unitIn, double unitOut) const {
    if (points.empty()) return;
    std::vector<double> x(points.size()), y(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        x[i] = points[i].x / unitIn;
        y[i] = points[i].y / unitIn;
    }
    // Success is judged point by point from these flags, not from Transform's return value, so one
    // bad point does not spoil the others. They start at 0, so a point GDAL leaves unmarked counts
    // as failed.
    std::vector<int> ok(points.size(), 0);
    if (ct_ != nullptr) {
        ct_->Transform(static_cast<int>(points.size()), x.data(), y.data(), nullptr, ok.data());
    } else {
        std::fill(ok.begin(), ok.end(), 1);
    }
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The finite check also covers the identity, whose flags are all 1: an infinite or NaN
        // input comes out as NaN in both coordinates.
        if (ok[i] != 0 && std::isfinite(x[i]) && std::isfinite(y[i])) {
            points[i] = {x[i] * unitOut, y[i] * unitOut};
        } else {
            points[i] = {notANumber, notANumber};
        }
    }
}

}  // namespace tools
