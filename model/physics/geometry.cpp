#include "model/physics/geometry.hpp"

#include <cmath>

#include "model/physics/stability_class.hpp"

namespace model {

ReceptorGeometry receptorGeometry(float sourceX, float sourceY, float receptorX, float receptorY,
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

HorizontalMode horizontalMode(std::int32_t stabilityClass, const ModelParameters& parameters) {
    HorizontalMode mode;
    mode.gaussian = parameters.sectorOption == 1 || (parameters.sectorOption == 3 && stabilityClass < 5);
    if (!mode.gaussian) {
        // W / 114.5916 is half the sector width in radians.
        const float width = parameters.sectorWidth[stabilityIndex(stabilityClass)];
        mode.sectorTangent = std::tan(width / 114.5916f);
    }
    return mode;
}

float gaussianFactor(float y, float sigmaYTotal) {
    // A spread of zero puts the whole plume on its axis line; no receptor is
    // credited with it.
    if (sigmaYTotal == 0.0f) {
        return 0.0f;
    }
    const float ratio = y / sigmaYTotal;
    const float e = 0.5f * (ratio * ratio);
    if (e > 9.21f) {
        return 0.0f;
    }
    return 0.3989423f / sigmaYTotal * std::exp(-e);
}

float sectorFactor(float sectorTangent, float x, float y) {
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

float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters) {
    const HorizontalMode mode = horizontalMode(stabilityClass, parameters);
    return mode.gaussian ? gaussianFactor(y, sigmaYTotal) : sectorFactor(mode.sectorTangent, x, y);
}

}  // namespace model
