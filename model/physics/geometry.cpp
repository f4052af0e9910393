/*
 * Decides whether a plume spreads crosswind as a Gaussian or evenly over a sector, and evaluates
 * the factor of the chosen form.
 */
#include "model/physics/geometry.hpp"

#include <cmath>

#include "model/physics/constants.hpp"
#include "model/physics/stability_class.hpp"

namespace model {

HorizontalMode horizontalMode(std::int32_t stabilityClass, const ModelParameters& parameters) {
    HorizontalMode mode;
    const SectorMode sectors = parameters.sectorOption;
    mode.gaussian = sectors == SectorMode::offCenterline || (sectors == SectorMode::stableOnly && stabilityClass < 5);
    if (!mode.gaussian) {
        const float width = parameters.sectorWidth[stabilityIndex(stabilityClass)];
        // Dividing by degreesPerHalfRadian gives half the width in radians: 22.5 degrees becomes
        // 0.19635, with tangent 0.1989. A width below 180 keeps the half-angle under 90 degrees.
        mode.sectorTangent = std::tan(width / degreesPerHalfRadian);
    }
    return mode;
}

float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters) {
    const HorizontalMode mode = horizontalMode(stabilityClass, parameters);
    return mode.gaussian ? gaussianFactor(y, sigmaYTotal) : sectorFactor(mode.sectorTangent, x, y);
}

}  // namespace model
