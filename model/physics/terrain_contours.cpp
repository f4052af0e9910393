/*
 * Turns a wind direction into a terrain sector, a sector into its number of usable contours, and a
 * contour number into a height above the stack base.
 */
#include "model/physics/terrain_contours.hpp"

#include <cmath>
#include <cstddef>

namespace model {

std::int32_t terrainSector(float windDirection) {
    // Directions go to the nearest ten degrees: 95 gives 99 / 10 = 9, 96 gives 10, and 3 gives 0,
    // which becomes 36.
    const float shifted = windDirection + 4.99f;
    // Converting a float too large for the integer type is undefined, so the range is tested
    // before the cast; NaN fails both comparisons.
    if (shifted > -1.0e9f && shifted < 1.0e9f) {
        std::int32_t sector = static_cast<std::int32_t>(shifted) / 10;
        if (sector == 0) {
            sector = 36;
        }
        if (sector >= 1 && sector <= terrainDirections) {
            return sector;
        }
    } else if (!std::isfinite(windDirection)) {
        return terrainDirections;
    }
    // fmod keeps the sign, so -30 stays -30 and becomes 330, sector 33.
    float turned = std::fmod(windDirection, 360.0f);
    if (turned < 0.0f) {
        turned += 360.0f;
    }
    const std::int32_t sector = static_cast<std::int32_t>(turned + 4.99f) / 10;
    if (sector == 0 || sector > terrainDirections) {
        return terrainDirections;
    }
    return sector;
}

std::int32_t sectorContourCount(const TerrainTable& terrain, std::int32_t sector) {
    if (sector < 1 || sector > terrainDirections) {
        return 0;
    }
    const float count = terrain.contourCount[static_cast<std::size_t>(sector - 1)];
    // Written as a negation so that a NaN count also gives 0.
    if (!(count >= 1.0f)) {
        return 0;
    }
    if (count >= static_cast<float>(terrainContours)) {
        return terrainContours;
    }
    return static_cast<std::int32_t>(count);
}

float contourHeight(const TerrainTable& terrain, std::int32_t k, float baseElevation,
                    const ModelParameters& parameters) {
    // The scale applies to the table's height before the base elevation is subtracted.
    return (static_cast<float>(k - 1) * terrain.contourIncrement + terrain.beginningHeight) *
               parameters.verticalScale -
           baseElevation;
}

}  // namespace model
