// The site in the outputs' coordinates: the TERRAIN table's contours as
// lines.
#include "results/site_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Contour 1 in every direction at 2 km; contour 2 in directions 35, 36, 1
// and 2 at 3 km and alone in direction 18 at 5 km.
model::Site terrainSite() {
    model::Site site;
    site.hasTerrain = true;
    site.parameters.verticalScale = 0.3048f;
    site.stacks.sourceX = 5000.0f;
    site.stacks.sourceY = 7000.0f;
    site.terrain.beginningHeight = 1000.0f;
    site.terrain.contourIncrement = 100.0f;
    for (std::size_t i = 0; i < 36; ++i) {
        site.terrain.contourCount[i] = 1.0f;
        site.terrain.contourDistance[i][0] = 2.0f;
    }
    for (std::size_t i : {34u, 35u, 0u, 1u, 17u}) {
        site.terrain.contourCount[i] = 2.0f;
        site.terrain.contourDistance[i][1] = i == 17 ? 5.0f : 3.0f;
    }
    return site;
}

TEST(TerrainContours, FollowTheDownwindRaysOfTheTable) {
    const model::Site site = terrainSite();
    const results::Placement placement = results::placementOf(site, 100.0, 200.0);
    const auto contours = results::terrainContours(site, placement);
    ASSERT_EQ(contours.size(), 2u);

    const results::TerrainContour& first = contours[0];
    EXPECT_TRUE(first.closed);
    EXPECT_EQ(first.directions, 36);
    EXPECT_FLOAT_EQ(first.elevationMetres, 1000.0f * 0.3048f);
    ASSERT_EQ(first.lines.size(), 1u);
    ASSERT_EQ(first.lines[0].size(), 37u);  // a ring: the first point again at the end
    // Direction 9 (wind from the east) points west of the source, direction
    // 36 (from the north) south of it; the source is at the origin given.
    EXPECT_NEAR(first.lines[0][8].x, 100.0 - 2000.0, 0.01);
    EXPECT_NEAR(first.lines[0][8].y, 200.0, 0.1);
    EXPECT_NEAR(first.lines[0][35].x, 100.0, 0.1);
    EXPECT_NEAR(first.lines[0][35].y, 200.0 - 2000.0, 0.01);

    // Directions 35, 36, 1 and 2 make one line across north; direction 18
    // alone is a line of one point (the writers leave it out).
    const results::TerrainContour& second = contours[1];
    EXPECT_FALSE(second.closed);
    EXPECT_EQ(second.directions, 5);
    ASSERT_EQ(second.lines.size(), 2u);
    std::size_t four = second.lines[0].size() == 4 ? 0 : 1;
    ASSERT_EQ(second.lines[four].size(), 4u);
    EXPECT_EQ(second.lines[1 - four].size(), 1u);
    // In order 350, 360, 10, 20 degrees: the points run from east of south
    // to west of south (rays at -80, -90, -100 and -110 degrees).
    EXPECT_GT(second.lines[four].front().x, 100.0);
    EXPECT_LT(second.lines[four].back().x, 100.0);
}

TEST(TerrainContours, NoneWithoutATerrainSection) {
    model::Site site = terrainSite();
    site.hasTerrain = false;
    EXPECT_TRUE(results::terrainContours(site, results::placementOf(site, 0.0, 0.0)).empty());
}

}  // namespace
