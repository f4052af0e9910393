// Plume height corrected for the terrain under it, the corrected mixing lid,
// and the vertical distribution factors.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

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

// Ground-level vertical distribution factor (1/m) of a plume at height h
// under a lid at height lid with vertical spread s: multiple reflections
// between ground and lid.  A spread of 0 gives 0 whatever the lid; otherwise
// a lid of zero or less gives +infinity, the limit as the lid shrinks to
// zero, which callers must not let escape.
inline float verticalFactor(float h, float lid, float s);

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
inline float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
                           bool belowCriticalRule);

// Lid height over a point of height h under a mixing lid at mixingHeight.
inline float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c);

// ---------------------------------------------------------------------------
// Definitions of the operations evaluated for every stack and receptor (and,
// with partial reflection, many times for each), kept inline so that the
// evaluation's loops compile to straight arithmetic around the math calls.

namespace terrain_detail {

inline constexpr float unboundedFactor = std::numeric_limits<float>::infinity();

// sqrt(2 pi)
inline constexpr float sqrtTwoPi = 2.506628f;

// Sum of the ground term and its images at 2L -+ h and 4L -+ h, relative
// to the direct term; each further image is added only while the previous
// one still counts.
inline float imageSum(float t, float q) {
    float v = 1.0f;
    const float a1 = 2.0f * (1.0f - t) / q;
    if (a1 >= 9.21f) {
        return v;
    }
    if (a1 < 0.0512f) {
        v = v + (1.0f - a1);
    } else {
        v = v + std::exp(-a1);
    }
    const float a2 = 2.0f * (1.0f + t) / q;
    if (a2 >= 9.21f) {
        return v;
    }
    v = v + std::exp(-a2);
    const float a3 = 4.0f * (2.0f - t) / q;
    if (a3 >= 9.21f) {
        return v;
    }
    v = v + std::exp(-a3);
    const float a4 = 4.0f * (2.0f + t) / q;
    if (a4 < 9.21f) {
        v = v + std::exp(-a4);
    }
    return v;
}

// 1 / (sqrt(2 pi) * s), or 0 for a spread of 0 (or one so small that the
// quotient overflows).
inline float unreflectedFactor(float numerator, float s) {
    const float denominator = sqrtTwoPi * s;
    if (denominator == 0.0f) {
        return 0.0f;
    }
    const float value = numerator / denominator;
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace terrain_detail

inline float verticalFactor(float h, float lid, float s) {
    if (s == 0.0f) {
        return 0.0f;
    }
    if (lid <= 0.0f) {
        return terrain_detail::unboundedFactor;
    }
    const float ratio = s / lid;
    const float q = ratio * ratio;
    if (q == 0.0f) {
        return 0.0f;  // a spread negligible against the lid counts as none
    }
    const float t = h / lid;
    float v = 0.0f;
    if (q < 0.6f) {
        // Far enough from the plume the factor is 0 whatever its images
        // add, so they are summed only when they can count.
        const float e = -0.5f * (t * t) / q;
        if (e < -90.0f) {
            v = 0.0f;
        } else {
            // 0.797885 = 2 / sqrt(2 pi)
            v = terrain_detail::imageSum(t, q) * std::exp(e) * 0.797885f / s;
        }
    } else {
        // The same distribution as a Fourier series, for spreads comparable
        // to the lid; it tends to the well-mixed 1 / L.
        v = 1.0f;
        const float b1 = q * 4.934802f;
        if (b1 < 9.21f) {
            v = v + 2.0f * std::cos(3.141593f * t) * std::exp(-b1);
            const float b2 = q * 19.73921f;
            if (b2 < 9.21f) {
                v = v + 2.0f * std::cos(6.283185f * t) * std::exp(-b2);
            }
        }
        v = v / lid;
    }
    if (v < 1e-30f) {
        v = 0.0f;
    }
    return v;
}

inline float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
                           bool belowCriticalRule) {
    // Heights count from HCRIT; the plume follows the terrain by the share
    // 1 - C of its rise above HCRIT.
    const float a = plumeHeight - hcrit;
    float hc = c * a;
    if (h < plumeHeight) {
        hc = a - (1.0f - c) * (h - hcrit);
    }
    if (c < 1e-5f && plumeHeight < h) {
        hc = plumeHeight - h;
    }
    if (belowCriticalRule && h - hcrit < 0.0f) {
        hc = plumeHeight - h;
    }
    return hc;
}

inline float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c) {
    float lid = c * (mixingHeight - hcrit);
    if (h < mixingHeight) {
        lid = (mixingHeight - hcrit) - (1.0f - c) * (h - hcrit);
    }
    return lid;
}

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
    float ratio = fvc * sz * terrain_detail::sqrtTwoPi;
    if (ratio < 1.0f) {
        ratio = 1.0f;
        fvr = terrain_detail::unreflectedFactor(1.0f, sz);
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
