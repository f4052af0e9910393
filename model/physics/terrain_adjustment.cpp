#include "model/physics/terrain_adjustment.hpp"

#include <cmath>
#include <limits>

#include "model/physics/stability_class.hpp"

namespace model {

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

TerrainAdjustment terrainAdjustment(float plumeHeight, float receptorHeight, float x, float rise,
                                    float windSpeed, float sigmaZTotal,
                                    const HourlyWeather& weather, const TerrainTable& terrain,
                                    float baseElevation, const ModelParameters& parameters) {
    const TerrainHour hour = terrainHour(weather, terrain, baseElevation, parameters);
    return terrainAdjustment(hour, criticalHeight(hour, windSpeed), plumeHeight, receptorHeight, x, rise,
                             sigmaZTotal, parameters);
}

}  // namespace model
