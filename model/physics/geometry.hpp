// Position of a receptor in the frame of the hour's wind, and the share of
// the crosswind distribution that reaches it.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/parameters.hpp"
#include "model/physics/constants.hpp"

namespace model {

struct ReceptorGeometry {
    bool upwind = false;  // set: the receptor gets nothing this hour
    float y = 0.0f;       // crosswind distance, m, positive to the left looking downwind
    float x = 0.0f;       // downwind distance, m, at least 10 when not upwind
};

// sinDirection and cosDirection are those of the wind direction (from which
// the wind blows) in radians.  An upwind receptor keeps its non-positive x
// and y = 0.
inline ReceptorGeometry receptorGeometry(float sourceX, float sourceY, float receptorX, float receptorY,
                                  float sinDirection, float cosDirection);

// How the hour's class spreads the plume across the wind: Gaussian, or
// averaged over a sector whose half-width has the tangent given.
struct HorizontalMode {
    bool gaussian = true;
    float sectorTangent = 0.0f;  // tan(W / degreesPerHalfRadian), sector averaging only
};

HorizontalMode horizontalMode(std::int32_t stabilityClass, const ModelParameters& parameters);

// The sector-averaged factor (1/m) at downwind distance x and crosswind
// distance y; it does not depend on the spread.
inline float sectorFactor(float sectorTangent, float x, float y);

// The Gaussian factor (1/m) for a spread sigmaYTotal.
inline float gaussianFactor(float y, float sigmaYTotal);

// True only when the Gaussian factor is 0 for every spread up to
// sigmaYBound: the receptor lies beyond the cut-off (e > 9.21) by a margin
// of 0.1 % that rounding cannot cross.
inline bool beyondGaussianCutOff(float y, float sigmaYBound);

// Horizontal distribution factor (1/m), Gaussian or averaged over the
// class's sector by PR023.
float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters);

// ---------------------------------------------------------------------------
// Evaluated for every receptor: inline.

inline ReceptorGeometry receptorGeometry(float sourceX, float sourceY, float receptorX, float receptorY,
                                  float sinDirection, float cosDirection) {
    ReceptorGeometry result;
    const float dx = sourceX - receptorX;
    const float dy = sourceY - receptorY;
    result.x = dx * sinDirection + dy * cosDirection;
    if (result.x <= 0.0f) {
        result.upwind = true;
        return result;
    }
    result.y = dy * sinDirection - dx * cosDirection;
    if (result.x < 10.0f) {
        result.x = 10.0f;
    }
    return result;
}

inline float gaussianFactor(float y, float sigmaYTotal) {
    // A spread of zero puts the whole plume on its axis line; no receptor is
    // credited with it.
    if (sigmaYTotal == 0.0f) {
        return 0.0f;
    }
    const float ratio = y / sigmaYTotal;
    const float e = 0.5f * (ratio * ratio);
    if (e > negligibleExponent) {
        return 0.0f;
    }
    return inverseSqrtTwoPi / sigmaYTotal * std::exp(-e);
}

inline bool beyondGaussianCutOff(float y, float sigmaYBound) {
    const float ratio = y / sigmaYBound;
    return 0.5f * (ratio * ratio) > negligibleExponent * 1.001f;
}

inline float sectorFactor(float sectorTangent, float x, float y) {
    const float w = 2.0f * x * sectorTangent;
    // A sector of no positive width (a width of 0 or less, or one past 180
    // degrees, where the tangent turns negative) or one too narrow for 1 / w
    // to be finite holds no receptor.
    const float factor = 1.0f / w;
    if (!(w > 0.0f) || std::isinf(factor)) {
        return 0.0f;
    }
    return std::fabs(y) <= w / 2.0f ? factor : 0.0f;
}

}  // namespace model
