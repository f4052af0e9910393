// Coordinate reference systems, by PROJ through GDAL's
// OGRSpatialReference: a system with its axes in the order GIS files hold
// them (x east or longitude first), and the transformation of points from
// one system to another.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tools/xy.hpp"

class OGRCoordinateTransformation;
class OGRSpatialReference;

namespace tools {

class Crs {
public:
    // No system at all.
    Crs();
    // A copy of `reference`.
    explicit Crs(const OGRSpatialReference& reference);
    // Copies are a system of their own: GDAL's are not to be read by two
    // threads at once, so each thread takes its own copy.
    Crs(const Crs& other);
    Crs& operator=(const Crs& other);
    ~Crs();

    // A local engineering system of that name, in metres.
    static Crs local(const char* name);
    // By its EPSG code; nothing when GDAL does not know the code.
    static std::optional<Crs> fromEpsg(std::int32_t code);
    // As a person writes one (EPSG:NNNN, WKT, a PROJ string); nothing when
    // GDAL cannot read it (its message is kept for withGdalMessage).
    static std::optional<Crs> fromUserInput(const std::string& text);
    // Longitude and latitude on WGS 84.
    static Crs wgs84();
    // The UTM zone of `lonLat` (WGS 84 degrees, a longitude of any turn:
    // 200 is -160) on the datum of the geographic system `datumOf`: the
    // zone as EPSG defines it where the datum has EPSG codes for its zones
    // (WGS 84, NAD83, ETRS89, ...), otherwise "UTM zone 33N on <datum>".
    static Crs utmZone(const Crs& datumOf, XY lonLat);

    bool empty() const;
    bool isLocal() const;
    bool isProjected() const;
    bool isGeographic() const;
    bool sameAs(const Crs& other) const;
    // Metres per unit of its x and y.
    double linearUnitMetres() const;
    // The code it was made from by fromEpsg.
    std::optional<std::int32_t> epsgCode() const { return epsg_; }
    // Its name ("WGS 84 / UTM zone 33N"; "unnamed" without one).
    std::string name() const;
    // Its name and, when it has them, its authority and code:
    // "WGS 84 / UTM zone 33N (EPSG:32633)".
    std::string nameWithCode() const;

    // Where the system is meant to be used, as PROJ's database gives it:
    // bounds in degrees of longitude and latitude and the area's name
    // ("Between 12°E and 18°E, northern hemisphere ..."); nothing for a
    // system without one (a local system, most systems made from a WKT text
    // of one's own).
    struct AreaOfUse {
        double west = 0.0;  // west above east: the area crosses 180 degrees
        double south = 0.0;
        double east = 0.0;
        double north = 0.0;
        std::string name;
        bool contains(XY lonLat) const;
    };
    std::optional<AreaOfUse> areaOfUse() const;

    // A point of this system as WGS 84 longitude and latitude (degrees);
    // nothing when PROJ cannot transform it.
    std::optional<XY> lonLatOf(XY point) const;
    // The grid convergence at `point` of this projected system: the angle
    // in degrees, clockwise, from grid north (the system's y axis) to true
    // north; nothing when PROJ cannot tell.
    std::optional<double> gridConvergence(XY point) const;

    const OGRSpatialReference& reference() const { return *srs_; }

private:
    std::unique_ptr<OGRSpatialReference> srs_;
    std::optional<std::int32_t> epsg_;
};

// Points from one system to another; the identity (no transformation)
// when default-made.
class Transformation {
public:
    Transformation();
    Transformation(Transformation&&) noexcept;
    Transformation& operator=(Transformation&&) noexcept;
    ~Transformation();

    // From `from` to `to`; nothing when PROJ has no way between them (its
    // message is kept for withGdalMessage).
    static std::optional<Transformation> between(const Crs& from, const Crs& to);

    bool identity() const { return ct_ == nullptr; }
    // Each point divided by `unitIn`, transformed, and multiplied by
    // `unitOut`, in place; a point that cannot be transformed becomes NaN,
    // NaN.
    void apply(std::span<XY> points, double unitIn = 1.0, double unitOut = 1.0) const;
    // As GDAL applies it to geometries; null for the identity.
    OGRCoordinateTransformation* get() const { return ct_.get(); }

private:
    struct Destroy {
        void operator()(OGRCoordinateTransformation* ct) const;
    };
    std::unique_ptr<OGRCoordinateTransformation, Destroy> ct_;
};

}  // namespace tools
