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

// Horizontal distribution factor (1/m), Gaussian or averaged over the
// class's sector by PR023.
float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters);

}  // namespace model
