// The site in the coordinates of the outputs: metres east and north of the
// source in a local engineering system by default, or easting and northing
// in a projected system whose point `origin` is the source.  Receptors,
// stacks and the TERRAIN table's contours as plain points and lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/site.hpp"
#include "tools/xy.hpp"

namespace results {

using tools::XY;

struct Placement {
    double originX = 0.0;  // output coordinates of the source
    double originY = 0.0;
    float sourceX = 0.0f;  // the source in the deck's metres
    float sourceY = 0.0f;
    XY of(float modelX, float modelY) const {
        return {originX + (static_cast<double>(modelX) - static_cast<double>(sourceX)),
                originY + (static_cast<double>(modelY) - static_cast<double>(sourceY))};
    }
    XY source() const { return {originX, originY}; }
};

Placement placementOf(const model::Site& site, double originX, double originY);
std::vector<XY> receptorPoints(const model::Site& site, const Placement& placement);

// One contour of the TERRAIN table: for every direction that reaches it,
// the point at its distance along the direction's downwind ray (theta = 270
// - 10 i degrees from east); points of neighbouring directions joined into
// lines, one closed ring when all 36 directions reach it.  A direction that
// reaches it with neither neighbour gives a line of one point, which the
// writers leave out.
struct TerrainContour {
    std::int32_t number = 0;        // 1 to 20
    float elevationUser = 0.0f;     // vertical user units, as the table gives it
    float elevationMetres = 0.0f;   // times PR002
    std::int32_t directions = 0;    // directions reaching it
    bool closed = false;
    std::vector<std::vector<XY>> lines;
    // Where a label of the contour goes: its point on the ray of the
    // direction that reaches the most contours, so that the labels of
    // successive contours lie in a row; its northernmost point when that
    // direction does not reach it.
    XY labelAt;
};
std::vector<TerrainContour> terrainContours(const model::Site& site, const Placement& placement);

// The point at `kilometres` along the downwind ray of direction i (1 to 36).
XY terrainPoint(const Placement& placement, std::int32_t direction, float kilometres);

}  // namespace results
