// Partial reflection of the plume by the terrain between the first contact
// of the plume with the ground and the receptor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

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

// What the passes along a path carry from one to the next.
struct PassState {
    std::int32_t startIndex = 1;
    // Smallest bounded best so far; +infinity until a pass gives one, so
    // the first bounded pass always sets it.
    float minimum = std::numeric_limits<float>::infinity();
    float ratio = std::numeric_limits<float>::infinity();
};

// Passes already run.  A pass depends on its start index, plume height, lid
// and spread alone, and receptors of one stack often pass through the same
// points: the same start contour, and walking steps set by the same spread.
// An entry is used only when all four match bit for bit, so a pass taken
// from here is the pass that would have been run; a new pass replaces the
// entry that shared its slot.
class PassMemo {
public:
    struct Result {
        float best = 0.0f;             // the pass's largest average
        std::int32_t nextStart = 1;    // start index of the next pass
    };

    // The remembered result, or nullptr.
    const Result* find(std::int32_t start, float plumeHeight, float lid, float spread) const;
    void store(std::int32_t start, float plumeHeight, float lid, float spread, const Result& result);

private:
    struct Entry {
        std::uint32_t start = 0;  // 0: unused
        std::uint32_t plumeHeight = 0;
        std::uint32_t lid = 0;
        std::uint32_t spread = 0;
        Result result;
    };
    static constexpr std::size_t slots = 4096;
    static std::size_t slot(std::uint32_t start, std::uint32_t plumeHeight, std::uint32_t lid, std::uint32_t spread);
    std::array<Entry, slots> entries_{};
};

// With a memo, passes are taken from it when it holds them (and stored in
// it otherwise); the result is the same either way.
TerrainReflection terrainReflection(const ReflectionTerrain& path, float plumeHeight, float receptorHeight, float x,
                                    float rise, float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, const ModelParameters& parameters,
                                    PassMemo* memo = nullptr);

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
