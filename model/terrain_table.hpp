// The polar terrain table of the TERRAIN section.
#pragma once

#include <array>

namespace model {

inline constexpr int terrainDirections = 36;
inline constexpr int terrainContours = 20;

struct TerrainTable {
    float beginningHeight = 0.0f;   // vertical user units
    float contourIncrement = 0.0f;  // vertical user units
    // [direction - 1][contour - 1], km; direction i is 10 * i degrees.
    std::array<std::array<float, terrainContours>, terrainDirections> contourDistance{};
    // Usable contours per direction, a whole number held as a real.
    std::array<float, terrainDirections> contourCount{};
};

}  // namespace model
