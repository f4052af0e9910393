// The terrain table as the physics reads it: the sector of a wind
// direction, its usable contours and their heights above the stack base.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/parameters.hpp"
#include "model/terrain_table.hpp"

namespace model {

// Terrain sector 1 to 36 of a wind direction in degrees.  Directions that
// would select a sector outside 1 to 36 (beyond about -15 to 365 degrees)
// are first brought into 0 to 360 by whole turns; a direction that is not a
// number gives sector 36.
inline std::int32_t terrainSector(float windDirection);

// Usable contours of a sector (1 to 36), 0 to 20.
inline std::int32_t sectorContourCount(const TerrainTable& terrain, std::int32_t sector);

// Height of contour k (counted from 1; 0 is allowed and lies one increment
// below contour 1) above the stack base, m.
inline float contourHeight(const TerrainTable& terrain, std::int32_t k, float baseElevation,
                           const ModelParameters& parameters);

// ---------------------------------------------------------------------------
// Used once an hour by the terrain adjustment and the partial reflection:
// inline, as they were beside them.

inline std::int32_t terrainSector(float windDirection) {
    const float shifted = windDirection + 4.99f;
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

inline std::int32_t sectorContourCount(const TerrainTable& terrain, std::int32_t sector) {
    if (sector < 1 || sector > terrainDirections) {
        return 0;
    }
    const float count = terrain.contourCount[static_cast<std::size_t>(sector - 1)];
    if (!(count >= 1.0f)) {
        return 0;
    }
    if (count >= static_cast<float>(terrainContours)) {
        return terrainContours;
    }
    return static_cast<std::int32_t>(count);
}

inline float contourHeight(const TerrainTable& terrain, std::int32_t k, float baseElevation,
                           const ModelParameters& parameters) {
    return (static_cast<float>(k - 1) * terrain.contourIncrement + terrain.beginningHeight) *
               parameters.verticalScale -
           baseElevation;
}

}  // namespace model
