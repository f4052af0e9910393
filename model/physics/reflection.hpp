// Partial reflection of the plume by the terrain between the first contact
// of the plume with the ground and the receptor.
#pragma once

#include <array>
#include <cstdint>

#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"
#include "model/terrain_table.hpp"

namespace model {

struct TerrainReflection {
    float factor = 0.0f;  // FVR, 1/m
    float ratio = 0.0f;   // R
    // False when no pass along the path gave a bounded value (every pass met
    // a lid at or below the ground); factor and ratio are then +infinity and
    // the caller falls back to full reflection.
    bool bounded = true;
};

// The hour's terrain along the downwind ray as the partial reflection walks
// it: the contours of the sector with their distances and heights above the
// stack base, and the ambient vertical spread at each contour's distance.
// It depends on the hour alone, so one serves every stack and receptor.
struct ReflectionTerrain {
    std::int32_t sector = 0;              // 1 to 36
    std::int32_t contourCount = 0;        // contours searched for the contact, 0 when none can be
    std::int32_t interpolationCount = 0;  // contours that distanceToHeight interpolates between
    std::array<float, terrainContours> distance{};       // m
    std::array<float, terrainContours> height{};         // m above stack base
    std::array<float, terrainContours> ambientSpread{};  // ambient SIGMA-Z at the distance, m
    float spacing = 0.0f;                                // contour spacing, m
    std::int32_t stabilityClass = 0;
    float mixingHeight = 0.0f;
    float turbulenceIntensityZ = 0.0f;
};

// The terrain of `sector` with `contourCount` contours to search.
ReflectionTerrain reflectionTerrain(std::int32_t sector, std::int32_t contourCount, const HourlyWeather& weather,
                                    const TerrainTable& terrain, float baseElevation,
                                    const ModelParameters& parameters);

TerrainReflection terrainReflection(const ReflectionTerrain& path, float plumeHeight, float receptorHeight, float x,
                                    float rise, float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, const ModelParameters& parameters);

float distanceToHeight(const ReflectionTerrain& path, float z);

// Reflection factor and ratio for a receptor at receptorHeight (m above
// stack base) and distance x (m) in terrain sector 1 to 36 with
// contourCount usable contours.  plumeHeight is HE (after the lid cap),
// rise the rise at x, sigmaZTotal the receptor's vertical spread, hcrit,
// correctedPlumeHeight (HEC) and pathCoefficient as found by the terrain
// adjustment.  The hour supplies class, mixing height and z intensity.
TerrainReflection terrainReflection(float plumeHeight, float receptorHeight, float x, float rise,
                                    float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, std::int32_t sector,
                                    std::int32_t contourCount, const HourlyWeather& weather,
                                    const TerrainTable& terrain, float baseElevation,
                                    const ModelParameters& parameters);

// Distance (m) along the ray of the sector at which the terrain, as its
// contours describe it, reaches the height z (m above stack base):
// interpolated between contours, extrapolated before contour 1 and beyond
// the last contour.  Needs at least two contours; with fewer, or when the
// contours are all at one height, the result is 1e6 m (out of reach).
float distanceToHeight(const TerrainTable& terrain, std::int32_t sector, float z,
                       float baseElevation, const ModelParameters& parameters);

}  // namespace model
