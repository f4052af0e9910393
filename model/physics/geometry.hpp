// Position of a receptor in the frame of the hour's wind, and the share of
// the crosswind distribution that reaches it.
#pragma once

#include <cstdint>

#include "model/parameters.hpp"

namespace model {

struct ReceptorGeometry {
    bool upwind = false;  // set: the receptor gets nothing this hour
    float y = 0.0f;       // crosswind distance, m, positive to the left looking downwind
    float x = 0.0f;       // downwind distance, m, at least 10 when not upwind
};

// sinDirection and cosDirection are those of the wind direction (from which
// the wind blows) in radians.  An upwind receptor keeps its non-positive x
// and y = 0.
ReceptorGeometry receptorGeometry(float sourceX, float sourceY, float receptorX, float receptorY,
                                  float sinDirection, float cosDirection);

// How the hour's class spreads the plume across the wind: Gaussian, or
// averaged over a sector whose half-width has the tangent given.
struct HorizontalMode {
    bool gaussian = true;
    float sectorTangent = 0.0f;  // tan(W / 114.5916), sector averaging only
};

HorizontalMode horizontalMode(std::int32_t stabilityClass, const ModelParameters& parameters);

// The sector-averaged factor (1/m) at downwind distance x and crosswind
// distance y; it does not depend on the spread.
float sectorFactor(float sectorTangent, float x, float y);

// The Gaussian factor (1/m) for a spread sigmaYTotal.
float gaussianFactor(float y, float sigmaYTotal);

// Horizontal distribution factor (1/m), Gaussian or averaged over the
// class's sector by PR023.
float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters);

}  // namespace model
