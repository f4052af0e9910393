// Plume height corrected for the terrain under it, the corrected mixing lid,
// and the vertical distribution factors.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/physics/reflection.hpp"
#include "model/physics/terrain_contours.hpp"
#include "model/physics/vertical_factor.hpp"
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
inline TerrainAdjustment terrainAdjustment(const TerrainHour& hour, float criticalHeight, float plumeHeight,
                                    float receptorHeight, float x, float rise, float sigmaZTotal,
                                    const ModelParameters& parameters, PassMemo* memo = nullptr);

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

// ---------------------------------------------------------------------------
// Evaluated for every stack and receptor, kept inline so that the
// evaluation's loops compile to straight arithmetic around the math calls.

inline TerrainAdjustment terrainAdjustment(const TerrainHour& hour, float criticalHeight, float plumeHeight,
                                    float receptorHeight, float x, float rise, float sigmaZTotal,
                                    const ModelParameters& parameters, PassMemo* memo) {
    const float zi = hour.mixingHeight;
    const float zr = receptorHeight;
    const float sz = sigmaZTotal;
    const float hcrit = criticalHeight;

    // A plume above a lid it cannot penetrate stays at the lid.
    float he = plumeHeight;
    if (hour.capAtLid && he > zi) {
        he = zi;
    }

    // Below HCRIT the receptor's elevation counts in full.
    float c = hour.pathCoefficient;
    if (hour.stratified && he < hcrit) {
        c = 0.0f;
    }

    const float hec = plumeHeightOverPoint(he, zr, hcrit, c, true);
    const float lid = lidHeightOverPoint(zi, zr, hcrit, c);

    // A receptor at or above the lid that traps the plume gets nothing.
    float fvc = 0.0f;
    if (lid > 0.0f) {
        fvc = verticalFactor(hec, lid, sz);
        if (!std::isfinite(fvc)) {
            fvc = 0.0f;
        }
    }

    // Full reflection at the receptor, never below the unreflected
    // centreline value.
    float fvr = fvc;
    float ratio = fvc * sz * sqrtTwoPi;
    if (ratio < 1.0f) {
        ratio = 1.0f;
        fvr = unreflectedFactor(1.0f, sz);
    }

    if (hour.partialReflection) {
        const TerrainReflection reflection =
            terrainReflection(hour.path, he, zr, x, rise, sz, hcrit, hec, c, parameters, memo);
        // When no point of the path gave a bounded factor, the full
        // reflection stands.
        if (reflection.bounded && std::isfinite(reflection.factor) && std::isfinite(reflection.ratio)) {
            fvr = reflection.factor;
            ratio = reflection.ratio;
        }
    }

    TerrainAdjustment result;
    result.plumeHeight = he;
    result.criticalHeight = hcrit;
    result.correctedPlumeHeight = hec;
    result.conventionalFactor = fvc;
    result.reflectionFactor = fvr;
    result.reflectionRatio = ratio;
    result.pathCoefficient = c;
    result.correctedLid = lid;
    return result;
}

}  // namespace model
