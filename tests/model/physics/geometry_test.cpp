#include "model/physics/geometry.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "near.hpp"

namespace model {
namespace {

ReceptorGeometry placeReceptor(float rx, float ry, float direction) {
    const float radians = direction * 0.0174533f;
    return receptorGeometry(500.0f, 200.0f, 500.0f + rx, 200.0f + ry, std::sin(radians),
                            std::cos(radians));
}

TEST(ReceptorGeometry, DownwindCrosswindAndUpwind) {
    struct {
        const char* what;
        float rx, ry, direction;
        bool upwind;
        float x, y;
    } cases[] = {
        {"north wind, receptor 1000 m south", 0, -1000, 0, false, 1000, 0},
        {"north wind, 1000 m south and 100 m east", 100, -1000, 0, false, 1000, 100},
        {"north wind, west of the axis", -250, -1000, 0, false, 1000, -250},
        {"5 m downwind is evaluated at 10 m with its true Y", 3, -5, 0, false, 10, 3},
        {"exactly crosswind counts as upwind", 1000, 0, 0, true, 0, 0},
        {"upwind", 0, 1000, 0, true, -1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReceptorGeometry g = placeReceptor(c.rx, c.ry, c.direction);
        EXPECT_EQ(g.upwind, c.upwind);
        EXPECT_EQ(g.x, c.x);
        if (!c.upwind) {
            EXPECT_EQ(g.y, c.y);
        }
    }
    // West wind: a receptor to the east is downwind, one to the north lies
    // to the left of the axis looking downwind.
    const ReceptorGeometry east = placeReceptor(2000, 300, 270);
    EXPECT_FALSE(east.upwind);
    // 270 * 0.0174533 is not exactly 3 pi / 2: a few millimetres off.
    EXPECT_NEAR(east.x, 2000.0f, 0.01f);
    EXPECT_NEAR(east.y, 300.0f, 0.01f);
}

ModelParameters sectorOption(SectorMode option) {
    ModelParameters parameters;
    parameters.sectorOption = option;
    return parameters;
}

TEST(HorizontalFactor, GaussianProfile) {
    const ModelParameters gaussian = sectorOption(SectorMode::offCenterline);
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, 0, 100, gaussian), 0.003989423, 1e-6);
    // exp(-0.5)
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, -100, 100, gaussian), 0.0024197072, 2e-6);
    // e = 9.21 falls at |Y| = 4.29185 sigma.
    EXPECT_GT(horizontalFactor(4, 1000, 429.18f, 100, gaussian), 0.0f);
    EXPECT_GT(horizontalFactor(4, 1000, -429.18f, 100, gaussian), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, 429.19f, 100, gaussian), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, -429.19f, 100, gaussian), 0.0f);
    // A SIGMA-Y of 0 credits nothing, on the axis or off it.
    EXPECT_EQ(horizontalFactor(4, 1000, 0, 0, gaussian), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, 10, 0, gaussian), 0.0f);
}

TEST(HorizontalFactor, GaussianCutOffBetweenNeighbouringReals) {
    // No 32-bit ratio Y / sigma gives e = 0.5 (Y / sigma)^2 = 9.21 exactly;
    // the reals on either side of the cut-off: the last with e at most 9.21
    // gets a factor, the next one none.
    const ModelParameters gaussian = sectorOption(SectorMode::offCenterline);
    const auto e = [](float ratio) { return 0.5f * (ratio * ratio); };
    const auto up = [](float ratio) { return std::nextafter(ratio, 10.0f); };
    float inside = std::sqrt(2.0f * 9.21f);
    while (e(inside) > 9.21f) inside = std::nextafter(inside, 0.0f);
    while (e(up(inside)) <= 9.21f) inside = up(inside);
    const float outside = up(inside);
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, inside, 1, gaussian), 0.3989423 * std::exp(-9.21), 1e-5);
    EXPECT_GT(horizontalFactor(4, 1000, -inside, 1, gaussian), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, outside, 1, gaussian), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, -outside, 1, gaussian), 0.0f);
}

TEST(HorizontalFactor, AReceptorOnTheSectorEdgeIsInside) {
    const ModelParameters sector = sectorOption(SectorMode::allClasses);
    // Half the sector's width at 1000 m, as a 32-bit real: 1000 tan(22.5 /
    // 114.5916), about 198.9 m.
    const float edge = 1000.0f * horizontalMode(4, sector).sectorTangent;
    ASSERT_NEAR(edge, 198.91f, 0.01f);
    const float inSector = horizontalFactor(4, 1000, 0, 100, sector);
    for (const float side : {1.0f, -1.0f}) {
        EXPECT_EQ(horizontalFactor(4, 1000, side * std::nextafter(edge, 0.0f), 100, sector), inSector) << side;
        EXPECT_EQ(horizontalFactor(4, 1000, side * edge, 100, sector), inSector) << side;
        EXPECT_EQ(horizontalFactor(4, 1000, side * std::nextafter(edge, 1000.0f), 100, sector), 0.0f) << side;
    }
}

TEST(HorizontalFactor, SectorAverage) {
    const ModelParameters sector = sectorOption(SectorMode::allClasses);
    // 22.5 degrees at 1000 m: w = 397.82 m.
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, 0, 100, sector), 0.0025137, 2e-5);
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, 198.91f, 100, sector), 0.0025137, 2e-5);
    EXPECT_REL_NEAR(horizontalFactor(4, 1000, -198.91f, 100, sector), 0.0025137, 2e-5);
    EXPECT_EQ(horizontalFactor(4, 1000, 198.92f, 100, sector), 0.0f);
    EXPECT_EQ(horizontalFactor(4, 1000, -198.92f, 100, sector), 0.0f);

    ModelParameters narrow = sector;
    narrow.sectorWidth[3] = 11.25f;  // the class's own width
    EXPECT_EQ(horizontalFactor(4, 1000, 150, 100, narrow), 0.0f);
    EXPECT_GT(horizontalFactor(5, 1000, 150, 100, narrow), 0.0f);

    // Widths of no positive extent hold no receptor.  (At 180 degrees the
    // half-angle 180 / 114.5916 is still just below pi / 2.)
    for (const float width : {0.0f, -10.0f, 200.0f, 360.0f}) {
        ModelParameters odd = sector;
        odd.sectorWidth[3] = width;
        EXPECT_EQ(horizontalFactor(4, 1000, 0, 100, odd), 0.0f) << width;
    }
}

TEST(HorizontalFactor, StableOnlySectorOption) {
    const ModelParameters stableOnly = sectorOption(SectorMode::stableOnly);
    const ModelParameters gaussian = sectorOption(SectorMode::offCenterline);
    const ModelParameters sector = sectorOption(SectorMode::allClasses);
    for (std::int32_t stab = 1; stab <= 6; ++stab) {
        const ModelParameters& same = stab >= 5 ? sector : gaussian;
        EXPECT_EQ(horizontalFactor(stab, 1000, 120, 100, stableOnly),
                  horizontalFactor(stab, 1000, 120, 100, same))
            << stab;
    }
    EXPECT_NE(horizontalFactor(4, 1000, 120, 100, gaussian),
              horizontalFactor(4, 1000, 120, 100, sector));
}

}  // namespace
}  // namespace model
