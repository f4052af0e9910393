// The terrain table as the physics reads it: the sector of a wind
// direction, its usable contours and their heights above the stack base.
#pragma once

#include <cstdint>

#include "model/parameters.hpp"
#include "model/terrain_table.hpp"

namespace model {

// Terrain sector 1 to 36 of a wind direction in degrees.  Directions that
// would select a sector outside 1 to 36 (beyond about -15 to 365 degrees)
// are first brought into 0 to 360 by whole turns; a direction that is not a
// number gives sector 36.
std::int32_t terrainSector(float windDirection);

// Usable contours of a sector (1 to 36), 0 to 20.
std::int32_t sectorContourCount(const TerrainTable& terrain, std::int32_t sector);

// Height of contour k (counted from 1; 0 is allowed and lies one increment
// below contour 1) above the stack base, m.
float contourHeight(const TerrainTable& terrain, std::int32_t k, float baseElevation,
                    const ModelParameters& parameters);

}  // namespace model
