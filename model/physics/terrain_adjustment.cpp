#include "model/physics/terrain_adjustment.hpp"

#include <cmath>
#include <limits>

#include "model/physics/stability_class.hpp"

namespace model {

namespace {

constexpr float unboundedFactor = std::numeric_limits<float>::infinity();

// sqrt(2 pi)
constexpr float sqrtTwoPi = 2.506628f;

// Sum of the ground term and its images at 2L -+ h and 4L -+ h, relative
// to the direct term; each further image is added only while the previous
// one still counts.
float imageSum(float t, float q) {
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
float unreflectedFactor(float numerator, float s) {
    const float denominator = sqrtTwoPi * s;
    if (denominator == 0.0f) {
        return 0.0f;
    }
    const float value = numerator / denominator;
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

float verticalFactor(float h, float lid, float s) {
    if (s == 0.0f) {
        return 0.0f;
    }
    if (lid <= 0.0f) {
        return unboundedFactor;
    }
    const float ratio = s / lid;
    const float q = ratio * ratio;
    if (q == 0.0f) {
        return 0.0f;  // a spread negligible against the lid counts as none
    }
    const float t = h / lid;
    float v = 0.0f;
    if (q < 0.6f) {
        v = imageSum(t, q);
        const float e = -0.5f * (t * t) / q;
        if (e < -90.0f) {
            v = 0.0f;
        } else {
            // 0.797885 = 2 / sqrt(2 pi)
            v = v * std::exp(e) * 0.797885f / s;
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

std::int32_t terrainSector(float windDirection) {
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

std::int32_t sectorContourCount(const TerrainTable& terrain, std::int32_t sector) {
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

float contourHeight(const TerrainTable& terrain, std::int32_t k, float baseElevation,
                    const ModelParameters& parameters) {
    return (static_cast<float>(k - 1) * terrain.contourIncrement + terrain.beginningHeight) *
               parameters.verticalScale -
           baseElevation;
}

float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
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

float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c) {
    float lid = c * (mixingHeight - hcrit);
    if (h < mixingHeight) {
        lid = (mixingHeight - hcrit) - (1.0f - c) * (h - hcrit);
    }
    return lid;
}

TerrainHour terrainHour(const HourlyWeather& weather, const TerrainTable& terrain, float baseElevation,
                        const ModelParameters& parameters) {
    TerrainHour hour;
    hour.mixingHeight = weather.mixingHeight;
    hour.stabilityClass = weather.stabilityClass;
    hour.capAtLid = parameters.partialPenetration == 1;
    hour.sector = terrainSector(weather.windDirection);
    hour.contourCount = sectorContourCount(terrain, hour.sector);
    hour.pathCoefficient = parameters.plumePathCoefficient[stabilityIndex(hour.stabilityClass)];

    // In stable air a plume below the dividing streamline HCRIT goes round
    // the terrain at its own height instead of over it.
    if (hour.stabilityClass > 4) {
        hour.terrainHeight = contourHeight(terrain, hour.contourCount, baseElevation, parameters);
        const float n2 = 9.806f / weather.airTemperature * weather.vptgHcrit;
        if (n2 > 0.0f) {
            hour.stratified = true;
            hour.froudeScale = std::sqrt(n2) * hour.terrainHeight;
        }
    }
    hour.partialReflection = parameters.partialReflection == 1;
    if (hour.partialReflection) {
        hour.path = reflectionTerrain(hour.sector, hour.contourCount, weather, terrain, baseElevation, parameters);
    }
    return hour;
}

float criticalHeight(const TerrainHour& hour, float windSpeed) {
    if (!hour.stratified) {
        return 0.0f;
    }
    float froude = windSpeed / hour.froudeScale;
    if (froude > 1.0f) {
        froude = 1.0f;
    }
    return (1.0f - froude) * hour.terrainHeight;
}

TerrainAdjustment terrainAdjustment(const TerrainHour& hour, float criticalHeight, float plumeHeight,
                                    float receptorHeight, float x, float rise, float sigmaZTotal,
                                    const ModelParameters& parameters) {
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
            terrainReflection(hour.path, he, zr, x, rise, sz, hcrit, hec, c, parameters);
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

TerrainAdjustment terrainAdjustment(float plumeHeight, float receptorHeight, float x, float rise,
                                    float windSpeed, float sigmaZTotal,
                                    const HourlyWeather& weather, const TerrainTable& terrain,
                                    float baseElevation, const ModelParameters& parameters) {
    const TerrainHour hour = terrainHour(weather, terrain, baseElevation, parameters);
    return terrainAdjustment(hour, criticalHeight(hour, windSpeed), plumeHeight, receptorHeight, x, rise,
                             sigmaZTotal, parameters);
}

}  // namespace model
