#include "model/physics/terrain_adjustment.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "near.hpp"

namespace model {
namespace {

// Sector 27 (wind from 270 degrees) has three contours at 100, 150 and
// 200 m above the stack base when the base elevation is 0.
struct Site {
    TerrainTable terrain;
    ModelParameters parameters;
    HourlyWeather weather;
    float baseElevation = 0.0f;

    Site() {
        terrain.beginningHeight = 100;
        terrain.contourIncrement = 50;
        terrain.contourCount[26] = 3;
        terrain.contourDistance[26][0] = 1;
        terrain.contourDistance[26][1] = 2;
        terrain.contourDistance[26][2] = 3;
        parameters.verticalScale = 1;
        parameters.partialReflection = 0;
        weather.windDirection = 270;
        weather.stabilityClass = 4;
        weather.mixingHeight = 1000;
        weather.airTemperature = 294.18f;
        weather.vptgHcrit = 0.003f;  // N2 = 1e-4
    }

    TerrainAdjustment adjust(float he, float zr, float u = 1, float sz = 50) const {
        return terrainAdjustment(he, zr, 2500, 20, u, sz, weather, terrain, baseElevation,
                                 parameters);
    }
};

TEST(TerrainAdjustment, CriticalHeightAndPathCoefficient) {
    Site site;
    site.parameters.plumePathCoefficient = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    for (std::int32_t stab = 1; stab <= 4; ++stab) {
        site.weather.stabilityClass = stab;
        const TerrainAdjustment a = site.adjust(150, 130);
        EXPECT_EQ(a.criticalHeight, 0.0f) << stab;
        EXPECT_EQ(a.pathCoefficient, site.parameters.plumePathCoefficient[stab - 1]) << stab;
    }

    site.weather.stabilityClass = 5;
    site.weather.vptgHcrit = 0.0f;
    EXPECT_EQ(site.adjust(150, 130).criticalHeight, 0.0f);
    EXPECT_EQ(site.adjust(150, 130).pathCoefficient, 0.5f);

    // H = 200 m, sqrt(N2) = 0.01, u = 1: Fr = 0.5 and HCRIT = 100 m.
    site.weather.vptgHcrit = 0.003f;
    site.parameters.plumePathCoefficient[4] = 0.5f;
    const TerrainAdjustment low = site.adjust(80, 130);
    EXPECT_NEAR(low.criticalHeight, 100.0f, 1e-3f);
    EXPECT_EQ(low.pathCoefficient, 0.0f);
    EXPECT_EQ(low.correctedPlumeHeight, 80.0f - 130.0f);
    const TerrainAdjustment high = site.adjust(150, 130);
    EXPECT_EQ(high.pathCoefficient, 0.5f);
    EXPECT_NEAR(high.correctedPlumeHeight, 35.0f, 1e-3f);
    // A receptor below HCRIT: HEC = HE - ZR.
    EXPECT_EQ(site.adjust(150, 30).correctedPlumeHeight, 120.0f);
    // A faster wind goes over the terrain: Fr limited to 1.
    EXPECT_EQ(site.adjust(150, 130, 3).criticalHeight, 0.0f);
}

TEST(TerrainAdjustment, APlumeExactlyAtHcritKeepsThePathCoefficient) {
    Site site;
    site.weather.stabilityClass = 5;
    const float hcrit = site.adjust(150, 130).criticalHeight;
    ASSERT_NEAR(hcrit, 100.0f, 1e-3f);
    // Only a plume below HCRIT keeps its height (C = 0): for a receptor at
    // 130 m above it, HEC = HE - ZR; at HCRIT and above, C = 0.5 and HEC =
    // 0.5 (HE - HCRIT).
    struct {
        const char* what;
        float he;
        float c;
    } cases[] = {
        {"just below HCRIT", std::nextafter(hcrit, 0.0f), 0.0f},
        {"at HCRIT", hcrit, 0.5f},
        {"just above HCRIT", std::nextafter(hcrit, 1000.0f), 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TerrainAdjustment a = site.adjust(c.he, 130);
        EXPECT_EQ(a.criticalHeight, hcrit);
        EXPECT_EQ(a.pathCoefficient, c.c);
        EXPECT_EQ(a.correctedPlumeHeight, c.c == 0.0f ? c.he - 130.0f : 0.5f * (c.he - hcrit));
    }
}

TEST(TerrainAdjustment, CriticalHeightOfLowOrMissingTerrain) {
    Site site;
    site.weather.stabilityClass = 6;
    site.baseElevation = 200;  // H = 0
    EXPECT_EQ(site.adjust(150, 130).criticalHeight, 0.0f);
    site.baseElevation = 300;  // H = -100: HCRIT = H - u / sqrt(N2)
    EXPECT_NEAR(site.adjust(150, 130).criticalHeight, -200.0f, 2e-3f);

    // Without a TERRAIN section every sector has N = 0 and H = -base.
    site.terrain = TerrainTable{};
    site.baseElevation = 50;
    const TerrainAdjustment a = site.adjust(100, 0);
    EXPECT_NEAR(a.criticalHeight, -150.0f, 2e-3f);
    EXPECT_NEAR(a.correctedPlumeHeight, 100.0f + 0.5f * 150.0f, 2e-3f);  // HE - C * HCRIT
}

TEST(TerrainAdjustment, SectorChoosesTheTerrain) {
    Site site;
    site.weather.stabilityClass = 5;
    // 265 degrees rounds to sector 27 (H = 200 m, HCRIT 100 m)...
    site.weather.windDirection = 265.01f;
    EXPECT_NEAR(site.adjust(150, 130).criticalHeight, 100.0f, 1e-3f);
    // ...264.9 to sector 26, which has no contours: H = beginningHeight -
    // contourIncrement = 50 m and Fr is limited to 1.
    site.weather.windDirection = 264.9f;
    EXPECT_EQ(site.adjust(150, 130).criticalHeight, 0.0f);
}

TEST(TerrainAdjustment, LidCapAndCorrectedLid) {
    Site site;
    EXPECT_EQ(site.adjust(1200, 100).plumeHeight, 1200.0f);
    Site penetrating;
    penetrating.parameters.partialPenetration = 1;
    const TerrainAdjustment capped = penetrating.adjust(1200, 100);
    EXPECT_EQ(capped.plumeHeight, 1000.0f);
    EXPECT_EQ(capped.correctedPlumeHeight, 1000.0f - 0.5f * 100.0f);

    EXPECT_EQ(site.adjust(100, 120).correctedLid, 940.0f);
    EXPECT_EQ(site.adjust(100, 1200).correctedLid, 500.0f);
}

TEST(TerrainAdjustment, FullReflection) {
    Site site;
    // Lid far above: R = 2 exp(-0.98) < 1 is raised to 1.
    const TerrainAdjustment far = site.adjust(100, 60, 1, 50);
    EXPECT_EQ(far.correctedPlumeHeight, 70.0f);
    EXPECT_REL_NEAR(far.conventionalFactor, 0.0059891019, 1e-5);
    EXPECT_EQ(far.reflectionRatio, 1.0f);
    EXPECT_REL_NEAR(far.reflectionFactor, 1.0 / (2.506628 * 50), 1e-6);

    // Well mixed under a lid of 100 m: FVC = 1 / L and R = FVC * sz * 2.506628.
    site.weather.mixingHeight = 150;
    const TerrainAdjustment mixed = site.adjust(100, 100, 1, 500);
    EXPECT_EQ(mixed.correctedLid, 100.0f);
    EXPECT_REL_NEAR(mixed.conventionalFactor, 0.01, 1e-6);
    EXPECT_EQ(mixed.reflectionFactor, mixed.conventionalFactor);
    EXPECT_REL_NEAR(mixed.reflectionRatio, 12.53314, 1e-6);
}

TEST(TerrainAdjustment, ReceptorAtOrAboveTheTrappingLidGetsNothing) {
    Site site;
    site.parameters.plumePathCoefficient[3] = 0.0f;
    site.weather.mixingHeight = 150;
    for (const float zr : {150.0f, 200.0f}) {
        const TerrainAdjustment a = site.adjust(100, zr, 1, 50);
        EXPECT_EQ(a.correctedLid, 0.0f) << zr;
        EXPECT_EQ(a.conventionalFactor, 0.0f) << zr;
        EXPECT_EQ(a.reflectionRatio, 1.0f) << zr;
        EXPECT_REL_NEAR(a.reflectionFactor, 1.0 / (2.506628 * 50), 1e-6);
    }
}

TEST(TerrainAdjustment, ZeroSpreadAtTheReceptor) {
    for (const std::int32_t reflection : {0, 1}) {
        Site site;
        site.parameters.partialReflection = reflection;
        const TerrainAdjustment a = site.adjust(100, 60, 1, 0);
        EXPECT_EQ(a.conventionalFactor, 0.0f) << reflection;
        EXPECT_EQ(a.reflectionFactor, 0.0f) << reflection;
        EXPECT_EQ(a.reflectionRatio, 1.0f) << reflection;
    }
}

}  // namespace
}  // namespace model
