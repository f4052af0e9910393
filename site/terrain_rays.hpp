// The polar terrain table from the ground along the 36 downwind rays.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/terrain_table.hpp"
#include "site/options.hpp"

namespace site {

using model::terrainContours;
using model::terrainDirections;

// The unit vector (x east, y north) of the downwind ray of wind direction
// i (1 to 36, 10 * i degrees): the model's angle 270 - 10 i degrees from the
// x axis.
Point rayDirection(int direction);

// The ground along one ray: metres at 0, step, 2 step, ... from the source;
// NaN where the DEM has no data.
struct RayProfile {
    double stepMetres = 0.0;
    std::vector<double> ground;
};

// The number of equal steps, none longer than `longestStep`, that cover
// `radius`.
int stepsCovering(double radius, double longestStep);

// The first distance (m) along the ray at which the ground reaches
// `heightMetres`: 0 when the ground at the source is that high already;
// otherwise where the ground between the last sample below the height and
// the first at or above it, taken as straight, crosses it.  Samples without
// data are passed over.  Nothing when the ground does not reach it.
std::optional<double> firstReach(const RayProfile& profile, double heightMetres);

// A distance of the table in hundredths of a km, as the F7.2 field writes
// it; `notReached` ends a direction's list (written -1.00).
inline constexpr std::int32_t notReached = -100;

// The 20 distances of one direction from the first-reach distances (m) of
// its contours: each rounded to the nearest hundredth of a km and never
// closer than 0.01 km beyond the one before, so that the list increases
// strictly as the model requires; the first contour not reached, and every
// field after it, holds `notReached`.
std::array<std::int32_t, terrainContours> tableDistances(std::span<const std::optional<double>> firstReachMetres);

struct TerrainCards {
    float beginningHeight = 0.0f;   // vertical user units, as the header card holds it
    float contourIncrement = 0.0f;  // vertical user units
    std::int32_t contours = 0;      // contours asked for, 1 to 20
    // [direction - 1][contour - 1]
    std::array<std::array<std::int32_t, terrainContours>, terrainDirections> hundredths{};

    // The usable contours of a direction, as the model counts them.
    std::int32_t reached(std::size_t directionIndex) const;
    // Contour j (from 1) in vertical user units, computed as the model does.
    float contourHeight(std::int32_t j) const;
};

}  // namespace site
