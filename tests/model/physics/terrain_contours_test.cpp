/*
 * Turns wind directions in degrees into sectors 1 to 36 with terrainSector and compares them with
 * a table.
 */
#include "model/physics/terrain_contours.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace model {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// A direction halfway between two tens goes to the lower one: 15 gives sector 1 and 355 gives 35,
// while 355.01 already gives 36.
TEST(TerrainSector, DirectionsRoundToTheNearestTenDegrees) {
    struct {
        float direction;
        std::int32_t sector;
    } cases[] = {
        {355, 35},   {355.01f, 36}, {356, 36},     {360, 36},     {0, 36},      {5, 36},
        {6, 1},      {15, 1},      {16, 2},       {270, 27},     {-4.9f, 36},  {-14, 36},
        // Far outside 0 to 360: reduced by whole turns.
        {365.01f, 1}, {370, 1},    {725, 36},     {-15, 34},     {-350, 1},    {3610, 1},
        {std::numeric_limits<float>::quiet_NaN(), 36},           {infinity, 36}, {-infinity, 36},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terrainSector(c.direction), c.sector) << c.direction;
    }
}

}  // namespace
}  // namespace model
