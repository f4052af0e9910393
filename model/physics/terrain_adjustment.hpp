// Plume height corrected for the terrain under it, the corrected mixing lid,
// and the vertical distribution factors.
#pragma once

#include <cstdint>

#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/physics/reflection.hpp"
#include "model/terrain_table.hpp"

namespace model {

struct TerrainAdjustment {
    float plumeHeight = 0.0f;           // HE, m above stack base, lowered to the lid when capped
    float criticalHeight = 0.0f;        // HCRIT, m above stack base
    float correctedPlumeHeight = 0.0f;  // HEC, m above the receptor
    float conventionalFactor = 0.0f;    // FVC, 1/m
    float reflectionFactor = 0.0f;      // FVR, 1/m
    float reflectionRatio = 0.0f;       // R
    float pathCoefficient = 0.0f;       // C in force for this receptor
    float correctedLid = 0.0f;          // L at the receptor, m
};

// What the terrain adjustment needs from the hour alone.
struct TerrainHour {
    float mixingHeight = 0.0f;        // zi, m
    std::int32_t stabilityClass = 0;
    std::int32_t sector = 0;          // terrain sector of the wind direction, 1 to 36
    std::int32_t contourCount = 0;    // usable contours of the sector
    float pathCoefficient = 0.0f;     // PR013 of the class
    bool stratified = false;          // stable class with N2 > 0: HCRIT from the Froude number
    float terrainHeight = 0.0f;       // H, m above stack base
    float froudeScale = 0.0f;         // sqrt(N2) x H
    bool capAtLid = false;            // PR009: a plume above the lid stays at the lid
    bool partialReflection = false;   // PR022
    ReflectionTerrain path;           // with partial reflection only
};

TerrainHour terrainHour(const HourlyWeather& weather, const TerrainTable& terrain, float baseElevation,
                        const ModelParameters& parameters);

// HCRIT (m above stack base) for a wind speed at stack top: 0 unless the
// hour is stratified.
float criticalHeight(const TerrainHour& hour, float windSpeed);

// The terrain adjustment with the hour's values and the stack's HCRIT.
TerrainAdjustment terrainAdjustment(const TerrainHour& hour, float criticalHeight, float plumeHeight,
                                    float receptorHeight, float x, float rise, float sigmaZTotal,
                                    const ModelParameters& parameters);

// Terrain adjustment for a receptor at height receptorHeight (m above stack
// base) and downwind distance x (m), under a plume at plumeHeight (m above
// stack base) that has risen by rise (m); windSpeed is the speed at stack
// top, sigmaZTotal the receptor's vertical spread.  The hour supplies wind
// direction, class, mixing height, air temperature, the VPTG for HCRIT and
// the z intensity.  Reads PR002, PR009, PR013 and PR022 (and, for partial
// reflection, the dispersion parameters).  Every result is finite.
TerrainAdjustment terrainAdjustment(float plumeHeight, float receptorHeight, float x, float rise,
                                    float windSpeed, float sigmaZTotal,
                                    const HourlyWeather& weather, const TerrainTable& terrain,
                                    float baseElevation, const ModelParameters& parameters);

// Ground-level vertical distribution factor (1/m) of a plume at height h
// under a lid at height lid with vertical spread s: multiple reflections
// between ground and lid.  A spread of 0 gives 0 whatever the lid; otherwise
// a lid of zero or less gives +infinity, the limit as the lid shrinks to
// zero, which callers must not let escape.
float verticalFactor(float h, float lid, float s);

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

// Plume height over a point of height h (m above stack base) for a plume at
// plumeHeight with critical height hcrit and path coefficient c.  With
// belowCriticalRule the fourth rule applies: a point below HCRIT sees the
// plume at its own height.
float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
                           bool belowCriticalRule);

// Lid height over a point of height h under a mixing lid at mixingHeight.
float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c);

}  // namespace model
