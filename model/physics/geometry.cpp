/*
 * Picks a Gaussian or sector-averaged crosswind factor from the stability class and sector option,
 * then evaluates it for one receptor.
 */
#include "model/physics/geometry.hpp"

#include <cmath>

#include "model/physics/stability_class.hpp"

namespace model {

HorizontalMode horizontalMode(std::int32_t stabilityClass, const ModelParameters& parameters) {
    HorizontalMode mode;
    const SectorMode sectors = parameters.sectorOption;
    // With stableOnly, class 4 is still Gaussian and class 5 is averaged; any option other than
    // these two averages every class.
    mode.gaussian = sectors == SectorMode::offCenterline || (sectors == SectorMode::stableOnly && stabilityClass < 5);
    if (!mode.gaussian) {
        // W / 114.5916 is half the sector width in radians.
        const float width = parameters.sectorWidth[stabilityIndex(stabilityClass)];
        // A width of 22.5 gives about 0.199, a sector some 398 m across at x = 1000 m.
        mode.sectorTangent = std::tan(width / 114.5916f);
    }
    return mode;
}

float horizontalFactor(std::int32_t stabilityClass, float x, float y, float sigmaYTotal,
                       const ModelParameters& parameters) {
    const HorizontalMode mode = horizontalMode(stabilityClass, parameters);
    return mode.gaussian ? gaussianFactor(y, sigmaYTotal) : sectorFactor(mode.sectorTangent, x, y);
}

}  // namespace model
