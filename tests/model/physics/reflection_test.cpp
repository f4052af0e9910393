#include "model/physics/reflection.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

#include "model/physics/terrain_adjustment.hpp"
#include "near.hpp"

namespace model {
namespace {

TEST(DistanceToHeight, InterpolatesAndExtrapolates) {
    TerrainTable terrain;
    terrain.beginningHeight = 100;
    terrain.contourIncrement = 50;
    terrain.contourCount[4] = 2;
    terrain.contourDistance[4][0] = 1;
    terrain.contourDistance[4][1] = 2;
    terrain.contourCount[5] = 3;
    terrain.contourDistance[5][0] = 1;
    terrain.contourDistance[5][1] = 2;
    terrain.contourDistance[5][2] = 2.5f;
    ModelParameters parameters;
    parameters.verticalScale = 1;
    struct {
        std::int32_t sector;
        float z;
        float expected;
    } cases[] = {
        // Contours at 100 m and 150 m, 1000 m and 2000 m away.
        {5, 125, 1500}, {5, 175, 2500}, {5, 75, 500}, {5, 150, 2000}, {5, 100, 1000},
        // A third contour at 200 m, 2500 m away.
        {6, 125, 1500}, {6, 175, 2250}, {6, 200, 2500}, {6, 250, 3000},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(distanceToHeight(terrain, c.sector, c.z, 0, parameters), c.expected)
            << "sector " << c.sector << " z " << c.z;
    }
    // Heights count from the stack base.
    EXPECT_FLOAT_EQ(distanceToHeight(terrain, 5, 75, 50, parameters), 1500);
    // Contours all at one height (a vertical scale of 0) place no height.
    parameters.verticalScale = 0;
    EXPECT_GT(distanceToHeight(terrain, 5, 125, 0, parameters), 999998.0f);
}

// Sector 27 (wind from 270 degrees): contour k at 20 k m above the stack
// base, 500 k m from the source, k = 1 to 10.  Class 3 without buoyancy
// enhancement and with hourly z intensities: the spread at distance d is
// iz * d, HCRIT = 0 and C = 0.5.
struct Hill {
    TerrainTable terrain;
    ModelParameters parameters;
    HourlyWeather weather;

    Hill() {
        terrain.beginningHeight = 20;
        terrain.contourIncrement = 20;
        terrain.contourCount[26] = 10;
        for (std::size_t k = 0; k < 10; ++k) {
            terrain.contourDistance[26][k] = 0.5f * static_cast<float>(k + 1);
        }
        parameters.verticalScale = 1;
        parameters.buoyancyEnhanced = 0;
        parameters.hourlyTurbulenceZ = 1;
        parameters.partialReflection = 1;
        weather.windDirection = 270;
        weather.stabilityClass = 3;
        weather.mixingHeight = 150;
        weather.airTemperature = 290;
    }

    float spread(float d) const { return weather.turbulenceIntensityZ * d; }

    TerrainReflection reflect(float he, float zr, float x, float hec,
                              std::int32_t contours = 10) const {
        const float c = parameters.plumePathCoefficient[2];
        return terrainReflection(he, zr, x, 0, spread(x), 0, hec, c, 27, contours, weather,
                                 terrain, 0, parameters);
    }
};

// One pass by its definition, for the expected values: the largest average
// over the offsets from j0 on, and the start index of the next pass.
struct Pass {
    float best;
    std::int32_t next;
};

Pass pass(float hc, float lid, float s, std::int32_t j0) {
    float best = 0;
    std::int32_t j = j0;
    for (; j <= 6; ++j) {
        const float offset = static_cast<float>(6 - j) * hc / 5;
        const float v =
            (verticalFactor(hc - offset, lid - offset, s) + verticalFactor(hc + offset, lid + offset, s)) / 2;
        if (v <= best) {
            break;
        }
        best = v;
    }
    return {best, std::max(1, std::min(6, j - 2))};
}

struct Point {
    float hc, lid, s;
};

// R from the passes at the given points in order: the smallest best, scaled
// by its point's spread.
float expectedRatio(std::initializer_list<Point> points) {
    std::int32_t j0 = 1;
    float minimum = std::numeric_limits<float>::infinity();
    float ratio = 0;
    for (const Point& p : points) {
        const Pass result = pass(p.hc, p.lid, p.s, j0);
        j0 = result.next;
        if (minimum >= result.best) {
            minimum = result.best;
            ratio = result.best * p.s * 2.506628f;
        }
    }
    return ratio;
}

void expectNoContact(const TerrainReflection& r, float sz) {
    EXPECT_TRUE(r.bounded);
    EXPECT_EQ(r.ratio, 1.0f);
    EXPECT_EQ(r.factor, 1.0f / (2.506628f * sz));
}

TEST(TerrainReflection, ExitsWithoutContact) {
    struct {
        const char* what;
        float iz, c, he, zr, x, hec;
        std::int32_t contours;
    } cases[] = {
        {"plume above 2.15 sigma-z at the receptor", 0.08f, 0.5f, 100, 40, 1200, 300, 10},
        {"fewer than two contours", 0.1f, 0.5f, 100, 40, 1200, 80, 1},
        {"plume below the terrain at contour 2", 0.005f, 0, 30, 50, 1200, -20, 10},
        {"terrain above the receptor before it is reached", 0.005f, 0.5f, 100, 30, 2000, 85,
         10},
        {"receptor exactly at contour 2, where the plume would touch", 0.08f, 0.5f, 100, 40,
         1000, 80, 10},
        {"receptor before contour 1, no contact at the substituted point", 0.1f, 0.5f, 100, 15,
         400, 92.5f, 10},
        {"no contact at any contour", 0.0042f, 0.5f, 100, 250, 6000, 50, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hill hill;
        hill.weather.turbulenceIntensityZ = c.iz;
        hill.parameters.plumePathCoefficient[2] = c.c;
        expectNoContact(hill.reflect(c.he, c.zr, c.x, c.hec, c.contours), hill.spread(c.x));
    }
}

TEST(TerrainReflection, APlumeExactlyAt2Point15SigmaZIsStillSearched) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    // The geometry of the later-contour case below, with the receptor's HEC
    // at 2.15 sigma-z (206.4 m) and one real either side of it: only a plume
    // above that height has no contact.  The search and the walk do not
    // depend on HEC; the final pass runs at HEC.
    const float sz = hill.spread(1200);
    const float edge = 2.15f * sz;
    ASSERT_NEAR(edge, 206.4f, 1e-3f);
    const float ratio = expectedRatio({{90, 140, 40}, {86, 136, 56}, {82, 132, 72}, {edge, 132, sz}});
    ASSERT_NE(ratio, 1.0f);
    for (const float hec : {std::nextafter(edge, 0.0f), edge}) {
        const TerrainReflection r = hill.reflect(100, 40, 1200, hec);
        EXPECT_TRUE(r.bounded) << hec;
        EXPECT_REL_NEAR(r.ratio, ratio, 1e-5);
    }
    expectNoContact(hill.reflect(100, 40, 1200, std::nextafter(edge, 1000.0f)), sz);
}

TEST(TerrainReflection, ContactAtALaterContourStartsOneContourBack) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    // Contour 1 (20 m, 500 m, spread 40): 86 < hc 90; contour 2 (40 m,
    // 1000 m, spread 80) is the contact.  The walk starts back at contour 1
    // with its spread, in steps of max(40 / 5, 20 / 10 + 0.1) = 8 m: points
    // at 28 m (700 m) and 36 m (900 m); 44 m is above the receptor.
    const TerrainReflection r = hill.reflect(100, 40, 1200, 80);
    const float ratio = expectedRatio(
        {{90, 140, 40}, {86, 136, 56}, {82, 132, 72}, {80, 132, hill.spread(1200)}});
    EXPECT_TRUE(r.bounded);
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
    EXPECT_REL_NEAR(r.factor, ratio / (2.506628 * 96), 1e-6);
}

TEST(TerrainReflection, AContourIsTheContactOnlyWhen2Point15SigmaZExceedsThePlumeOverIt) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.05f;
    // Contour 2 (40 m, 1000 m, spread 50) with the plume over it at 2.15 x
    // 50 = 107.5 m, or one real either side.  Lower, contour 2 is the
    // contact and the walk starts at contour 1 (spread 25), in steps of 5 m.
    // At 107.5 m and above, the contact is the point substituted for contour
    // 3 (1199.9 m, 39.9 m, spread 60): the start is contour 2, spread 50,
    // and its first step of 10 m lies above the receptor (1200 m, 40 m,
    // HEC = plume - 20 m).
    const float touch = 2.15f * hill.spread(1000);
    ASSERT_NEAR(touch, 107.5f, 1e-4f);
    const float sz = hill.spread(1200);
    const float fromContour1 = expectedRatio({{117.5f, 140, 25},
                                              {115, 137.5f, 31.25f},
                                              {112.5f, 135, 37.5f},
                                              {110, 132.5f, 43.75f},
                                              {107.5f, 130, 50},
                                              {107.5f, 130, sz}});
    const float fromContour2 = expectedRatio({{107.5f, 130, 50}, {107.5f, 130, sz}});
    ASSERT_GT(std::fabs(fromContour1 / fromContour2 - 1.0f), 1e-3f);
    struct {
        const char* what;
        float hc2;
        float ratio;
    } cases[] = {{"one real below", std::nextafter(touch, 0.0f), fromContour1},
                 {"at 2.15 sigma-z", touch, fromContour2},
                 {"one real above", std::nextafter(touch, 1000.0f), fromContour2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float he = c.hc2 + 20.0f;
        ASSERT_EQ(plumeHeightOverPoint(he, 40, 0, 0.5f, true), c.hc2);
        const TerrainReflection r = hill.reflect(he, 40, 1200, he - 20.0f);
        EXPECT_TRUE(r.bounded);
        EXPECT_REL_NEAR(r.ratio, c.ratio, 1e-5);
    }
}

TEST(TerrainReflection, TheWalkTakesAPointAtTheReceptorsDistance) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    // Contact at contour 1 (hc 80 < 2.15 x 40); steps of 8 m to 28 m (700
    // m) and 36 m, which lies exactly 900 m out.  A receptor at 900 m (or
    // beyond) gets a pass there; one a real closer goes from the 28 m point
    // to its final pass, under that point's lid.
    const float ratioWithPoint = expectedRatio({{80, 140, 40}, {76, 136, 56}, {72, 132, 72}, {70, 132, 72}});
    const float ratioWithout = expectedRatio({{80, 140, 40}, {76, 136, 56}, {70, 136, 72}});
    ASSERT_GT(std::fabs(ratioWithPoint / ratioWithout - 1.0f), 1e-3f);
    struct {
        const char* what;
        float x;
        float ratio;
    } cases[] = {{"a real closer", std::nextafter(900.0f, 0.0f), ratioWithout},
                 {"at 900 m", 900.0f, ratioWithPoint},
                 {"a real farther", std::nextafter(900.0f, 1000.0f), ratioWithPoint}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TerrainReflection r = hill.reflect(90, 40, c.x, 70);
        EXPECT_TRUE(r.bounded);
        EXPECT_REL_NEAR(r.ratio, c.ratio, 1e-5);
    }
}

TEST(TerrainReflection, WalkCarriesTheStartIndexAndTheLastLid) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    hill.parameters.plumePathCoefficient[2] = 0;
    // C = 0: the plume keeps its height, 60 m, and hc = 60 - h.  Contact at
    // contour 1 (spread 40 > 40 / 2.15); steps of 8 m: points at 28, 36 and
    // 44 m (700, 900, 1100 m); 52 m is above the receptor.  The first passes
    // run through all six offsets, so the next ones start at j = 5.  The
    // final pass, the smallest, keeps the lid of the 44 m point (106 m, not
    // the receptor's 100 m).
    const TerrainReflection r = hill.reflect(60, 50, 1200, 10);
    const float ratio = expectedRatio({{40, 130, 40},
                                       {32, 122, 56},
                                       {24, 114, 72},
                                       {16, 106, 88},
                                       {10, 106, hill.spread(1200)}});
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
    EXPECT_REL_NEAR(r.ratio, 2.34967, 1e-5);
    EXPECT_REL_NEAR(r.factor, ratio / (2.506628 * 96), 1e-6);
}

TEST(TerrainReflection, NegativeCorrectedHeightSkipsTheFinalPass) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    hill.parameters.plumePathCoefficient[2] = 0;
    // As above with the receptor at 90 m: HEC = -30.  Steps of 8 m; the
    // point at 52 m lies 1300 m out, beyond the receptor, and the walk ends
    // there.  R comes from the terrain points alone.
    const TerrainReflection r = hill.reflect(60, 90, 1200, -30);
    const float ratio = expectedRatio({{40, 130, 40}, {32, 122, 56}, {24, 114, 72}, {16, 106, 88}});
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
    EXPECT_REL_NEAR(r.factor, ratio / (2.506628 * 96), 1e-6);
}

TEST(TerrainReflection, ContactAtTheSubstitutedPointStartsAtContourOne) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.12f;
    // The receptor (400 m, 15 m) lies before contour 1: tested at (399.9,
    // 14.9), spread 47.988 > 92.55 / 2.15.  The start point is contour 1
    // itself with the substituted point's spread; its first step lies above
    // the receptor, so the final pass follows at once under contour 1's lid.
    const TerrainReflection r = hill.reflect(100, 15, 400, 92.5f);
    const float s0 = hill.spread(399.9f);
    const float ratio = expectedRatio({{90, 140, s0}, {92.5f, 140, hill.spread(400)}});
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
    // The start point's pass has the smaller best: FVR = best * s0 / sz.
    EXPECT_REL_NEAR(r.factor, pass(90, 140, s0, 1).best * s0 / 48.0, 1e-6);
}

TEST(TerrainReflection, BelowHcritOnlyTheSearchTakesThePointsOwnHeight) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    hill.weather.mixingHeight = 120;
    const float hcrit = 30;
    // Contour 1 (20 m) lies below HCRIT: the search sees the plume at
    // 100 - 20 = 80 m and the spread 40 touches it.  The start point and the
    // walk use the three rules: hc = 70 - 0.5 (h - 30), L = 90 - 0.5 (h - 30).
    const float sz = hill.spread(1200);
    const TerrainReflection r = terrainReflection(100, 40, 1200, 0, sz, hcrit, 65, 0.5f, 27, 10,
                                                  hill.weather, hill.terrain, 0, hill.parameters);
    const float ratio =
        expectedRatio({{75, 95, 40}, {71, 91, 56}, {67, 87, 72}, {65, 87, sz}});
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
}

// With partial penetration a plume capped at the mixing height has the same
// height as the lid over every point: the first offset of a pass puts the
// shifted lid at the ground, an unbounded factor.
TEST(TerrainReflection, UnboundedPassesNeverBecomeTheMinimum) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    hill.weather.mixingHeight = 100;
    // The geometry of the later-contour case: every terrain point has
    // hc = L (90, 86, 82 m); the receptor's pass (HEC 80 m under the 82 m
    // lid) is the only bounded one.
    const TerrainReflection r = hill.reflect(100, 40, 1200, 80);
    EXPECT_TRUE(r.bounded);
    const float ratio = pass(80, 82, 96, 1).best * 96 * 2.506628f;
    EXPECT_REL_NEAR(r.ratio, ratio, 1e-6);
    EXPECT_REL_NEAR(r.factor, ratio / (2.506628 * 96), 1e-6);
}

TEST(TerrainReflection, UnboundedAveragesExceedAnyBest) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.05f;
    hill.weather.mixingHeight = 60;
    hill.parameters.plumePathCoefficient[2] = 0;
    // A plume at 100 m over a 60 m lid, C = 0: over every terrain point the
    // lid lies 40 m below the plume, so the largest offsets of a pass put a
    // shifted lid below the ground.  Contact at contour 2; start at contour
    // 1 (spread 25); steps of 7.1 m to 27.1, 34.2 and 41.3 m.  Each terrain
    // pass is unbounded and goes on to its first bounded average (j = 4, 4,
    // 5, 5), so the receptor's pass (HEC 10 m under the last lid, 18.7 m)
    // starts at j = 3 and alone sets R.
    const TerrainReflection r = hill.reflect(100, 90, 1200, 10);
    EXPECT_TRUE(r.bounded);
    EXPECT_REL_NEAR(r.ratio, pass(10, 18.7f, 60, 3).best * 60 * 2.506628f, 1e-5);
    EXPECT_REL_NEAR(r.ratio, 8.96566, 1e-5);
}

TEST(TerrainReflection, EveryPassUnboundedFallsBackToFullReflection) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.1f;
    hill.weather.mixingHeight = 100;
    hill.parameters.partialPenetration = 1;
    hill.parameters.plumePathCoefficient[2] = 1;
    // C = 1: the plume and the lid keep 100 m over every point, the
    // receptor included.
    const TerrainReflection r = hill.reflect(100, 40, 1200, 100);
    EXPECT_FALSE(r.bounded);

    // The terrain adjustment then uses full reflection; a plume at 120 m is
    // first capped at the lid.
    const float sz = hill.spread(1200);
    const TerrainAdjustment partial = terrainAdjustment(120, 40, 1200, 0, 5, sz, hill.weather,
                                                        hill.terrain, 0, hill.parameters);
    ModelParameters fullParameters = hill.parameters;
    fullParameters.partialReflection = 0;
    const TerrainAdjustment full = terrainAdjustment(120, 40, 1200, 0, 5, sz, hill.weather,
                                                     hill.terrain, 0, fullParameters);
    EXPECT_EQ(partial.plumeHeight, 100.0f);
    EXPECT_EQ(partial.correctedPlumeHeight, 100.0f);
    EXPECT_EQ(partial.correctedLid, 100.0f);
    EXPECT_TRUE(std::isfinite(partial.reflectionFactor));
    EXPECT_EQ(partial.reflectionFactor, full.reflectionFactor);
    EXPECT_EQ(partial.reflectionRatio, full.reflectionRatio);
    EXPECT_EQ(partial.conventionalFactor, full.conventionalFactor);
}

TEST(TerrainReflection, PartialReflectionThroughTheTerrainAdjustment) {
    Hill hill;
    hill.weather.turbulenceIntensityZ = 0.08f;
    const float sz = hill.spread(1200);
    const TerrainAdjustment a = terrainAdjustment(100, 40, 1200, 0, 5, sz, hill.weather,
                                                  hill.terrain, 0, hill.parameters);
    const TerrainReflection r = hill.reflect(100, 40, 1200, 80);
    EXPECT_EQ(a.correctedPlumeHeight, 80.0f);
    EXPECT_EQ(a.reflectionFactor, r.factor);
    EXPECT_EQ(a.reflectionRatio, r.ratio);
    // Without terrain there is no contact: the unreflected centreline value.
    const TerrainAdjustment flat = terrainAdjustment(100, 40, 1200, 0, 5, sz, hill.weather,
                                                     TerrainTable{}, 0, hill.parameters);
    EXPECT_EQ(flat.reflectionRatio, 1.0f);
    EXPECT_EQ(flat.reflectionFactor, 1.0f / (2.506628f * sz));
}

}  // namespace
}  // namespace model
