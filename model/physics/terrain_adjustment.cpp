/*
 * Splits the terrain adjustment into what is fixed for an hour and what changes with wind speed
 * and receptor. terrainHour gathers the hour's part from weather, terrain table and parameters,
 * criticalHeight turns it into HCRIT for one wind speed, and the inline overload in the header
 * finishes the work per receptor. The overload here chains all three for a single receptor.
 */
#include "model/physics/terrain_adjustment.hpp"

#include <cmath>

#include "model/physics/constants.hpp"
#include "model/physics/stability_class.hpp"

namespace model {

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
        // The contour count serves as the contour number, so this is the height of the sector's
        // highest usable contour.
        hour.terrainHeight = contourHeight(terrain, hour.contourCount, baseElevation, parameters);
        const float n2 = gravity / weather.airTemperature * weather.vptgHcrit;
        // A zero or negative N2 leaves stratified false, so the root never sees a negative number
        // and criticalHeight returns 0.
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
    // With N2 = 0.0004 and H = 100 m the scale is 2 m/s: a wind of 1 m/s gives 0.5 and HCRIT = 50
    // m, and from 2 m/s upwards HCRIT is 0.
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
