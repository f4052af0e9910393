// The terrain table from synthetic DEMs whose first-reach distances are
// known: a cone, a ridge, a valley behind a ridge and a plateau.  The
// distances kobu-site writes agree with the analytic ones within one step
// along the ray; the model reads the sections without a complaint and
// prints the same distances in its terrain table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "site_fixture.hpp"

namespace {

using namespace site_testing;

constexpr double cell = 20.0;
constexpr double step = cell / 2.0;  // along the rays
constexpr double radius = 5000.0;
constexpr double ground = 100.0;
// Contours 120, 140, ..., 480 m (vertical user units of 1 m).
constexpr int contours = 19;
double contourHeight(int j) { return 120.0 + 20.0 * (j - 1); }

// A triangle of `height` over the ground, `halfWidth` on either side of `at`.
double tent(double x, double at, double halfWidth, double height) {
    return height * std::max(0.0, 1.0 - std::abs(x - at) / halfWidth);
}

// The unit vector of the downwind ray of wind direction i: 270 - 10 i
// degrees from the east, counter-clockwise.
std::pair<double, double> ray(int i) {
    const double theta = (270.0 - 10.0 * i) * std::numbers::pi / 180.0;
    return {std::cos(theta), std::sin(theta)};
}

// A distance reached beyond the radius is not reached; one within two steps
// of the radius, or where the ray grazes the contour, is left unjudged.
struct Analytic {
    std::optional<double> metres;
    bool judged = true;
};

Analytic withinRadius(double d) {
    if (std::abs(d - radius) < 2.0 * step) return {std::nullopt, false};
    if (d > radius) return {};
    return {d};
}

// The first reach of height h along a ray whose x component is `ux`, for
// ground that rises towards the east with x: the crossing at x_h.
Analytic eastward(double ux, std::optional<double> xAtHeight) {
    if (!xAtHeight) return {};
    if (ux <= 1e-9) return {};
    return withinRadius(*xAtHeight / ux);
}

struct Shape {
    const char* name;
    std::function<double(double, double)> height;
    std::function<Analytic(int direction, double h)> analytic;
};

const Shape shapes[] = {
    {"a cone 2 km east, 400 m high, 1.5 km in radius",
     [](double e, double n) { return ground + tent(std::hypot(e - 2000.0, n), 0.0, 1500.0, 400.0); },
     [](int i, double h) -> Analytic {
         const auto [ux, uy] = ray(i);
         const double rho = 1500.0 * (1.0 - (h - ground) / 400.0);  // the contour's circle
         const double along = 2000.0 * ux;                          // the ray's closest approach to the peak
         const double miss = std::abs(2000.0 * uy);
         if (std::abs(miss - rho) < 2.0 * step) return {std::nullopt, false};
         if (miss > rho || along <= 0.0) return {};
         return withinRadius(along - std::sqrt(rho * rho - miss * miss));
     }},
    {"a ridge running north to south 2 km east, 300 m high, 1 km wide on either side",
     [](double e, double) { return ground + tent(e, 2000.0, 1000.0, 300.0); },
     [](int i, double h) {
         const std::optional<double> x =
             h < ground + 300.0 ? std::optional<double>(2000.0 - 1000.0 * (1.0 - (h - ground) / 300.0)) : std::nullopt;
         return eastward(ray(i).first, x);
     }},
    {"a valley behind a ridge: 210 m at 1.5 km east, then 400 m at 3.5 km",
     [](double e, double) { return ground + std::max(tent(e, 1500.0, 600.0, 210.0), tent(e, 3500.0, 800.0, 400.0)); },
     [](int i, double h) {
         // Contours up to the first crest are reached on its slope; higher
         // ones only on the second ridge, behind the valley.
         const double x = h < ground + 210.0 ? 1500.0 - 600.0 * (1.0 - (h - ground) / 210.0)
                                             : 3500.0 - 800.0 * (1.0 - (h - ground) / 400.0);
         return eastward(ray(i).first, x);
     }},
    {"a plateau 400 m high 2 km east, behind a cliff one cell wide",
     // The cliff rises between the cell centres at 1990 m and 2010 m, which
     // bilinear sampling holds exactly.
     [](double e, double) { return ground + 400.0 * std::clamp((e - 1990.0) / 20.0, 0.0, 1.0); },
     [](int i, double h) { return eastward(ray(i).first, 1990.0 + (h - ground) / 20.0); }},
};

class SyntheticTerrain : public testing::TestWithParam<std::size_t> {
protected:
    const Shape& shape() const { return shapes[GetParam()]; }
};

std::string shapeName(const testing::TestParamInfo<std::size_t>& info) {
    const char* names[] = {"Cone", "Ridge", "ValleyBehindARidge", "Plateau"};
    return names[info.param];
}

TEST_P(SyntheticTerrain, DistancesAgreeWithTheAnalyticOnesAndTheModelReadsThem) {
    TempDir dir;
    writeDem(dir.file("dem.tif"), shape().height, cell);
    const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                 "--first", "120", "--step", "20", "--contours", std::to_string(contours),
                                 "--receptors", "rings:1,3:8"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    expectSectionsFit(run.out);

    // The model reads the sections back; its table is the one judged.
    const std::string deck = deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err));
    const model::Site loaded = loadSections(deck);
    ASSERT_TRUE(loaded.hasTerrain);
    EXPECT_EQ(loaded.terrain.beginningHeight, 120.0f);
    EXPECT_EQ(loaded.terrain.contourIncrement, 20.0f);
    EXPECT_EQ(loaded.stacks.baseElevation, 100.0f);  // the DEM at the source
    int reached = 0;
    for (int i = 1; i <= 36; ++i) {
        const auto count = static_cast<int>(loaded.terrain.contourCount[static_cast<std::size_t>(i - 1)]);
        for (int j = 1; j <= contours; ++j) {
            SCOPED_TRACE("wind direction " + std::to_string(10 * i) + ", contour " + std::to_string(j));
            const Analytic expected = shape().analytic(i, contourHeight(j));
            if (!expected.judged) break;  // and the contours after it, whose list may end there
            ASSERT_EQ(j <= count, expected.metres.has_value());
            if (!expected.metres) break;
            ++reached;
            const double km = loaded.terrain.contourDistance[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            // One step along the ray, and half a hundredth from the rounding
            // to the F7.2 field.
            const double tolerance = (step + 5.0) / 1000.0 + 1e-6;
            if (GetParam() == 3) {
                // The plateau's contours are all reached within one step; each
                // is spread 0.01 km beyond the one before.
                EXPECT_GE(km, *expected.metres / 1000.0 - tolerance);
                EXPECT_LE(km, *expected.metres / 1000.0 + tolerance + 0.01 * (j - 1));
            } else {
                EXPECT_NEAR(km, *expected.metres / 1000.0, tolerance);
            }
        }
    }
    EXPECT_GT(reached, 40);

    // The model's listing prints the same distances in its terrain table, and
    // the model reports nothing.
    const ModelRun model = runModel(deck);
    ASSERT_EQ(model.status, 0) << model.listing;
    // No diagnostic: nothing but the run summary on standard error.
    EXPECT_EQ(model.errors.find(": warning: "), std::string::npos) << model.errors;
    EXPECT_EQ(model.errors.find(": error: "), std::string::npos) << model.errors;
    EXPECT_NE(model.errors.find("warnings:                     0\n"), std::string::npos) << model.errors;
    EXPECT_EQ(model.listing.find("WARNING"), std::string::npos);
    EXPECT_EQ(model.listing.find("ERROR"), std::string::npos);
    const auto table = listedTerrainTable(model.listing);
    ASSERT_EQ(table.size(), 36u);
    for (std::size_t i = 0; i < 36; ++i) {
        const auto count = static_cast<std::size_t>(loaded.terrain.contourCount[i]);
        ASSERT_EQ(table[i].size(), 1 + count) << "wind direction " << 10 * (i + 1);
        for (std::size_t j = 0; j < count; ++j)
            EXPECT_EQ(std::stof(table[i][1 + j]), loaded.terrain.contourDistance[i][j]) << table[i][1 + j];
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SyntheticTerrain, testing::Range<std::size_t>(0, 4), shapeName);

TEST(SyntheticTerrain, ContoursReachedInOneStepAreSpreadByAHundredth) {
    // Straight east onto the plateau (wind from 270): the cliff's 20 m
    // between the cell centres at 1990 m and 2010 m hold all 19 contours, the
    // first at 1991 m, in two steps along the ray.
    TempDir dir;
    writeDem(dir.file("dem.tif"), shapes[3].height, cell);
    const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                 "--first", "120", "--step", "20", "--contours", "19"});
    ASSERT_EQ(run.status, 0) << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    const auto& east = loaded.terrain.contourDistance[26];
    ASSERT_EQ(loaded.terrain.contourCount[26], 19.0f);
    for (std::size_t j = 0; j < 19; ++j) EXPECT_FLOAT_EQ(east[j], 1.99f + 0.01f * static_cast<float>(j)) << j + 1;
    // Wind from the east: the ray goes west, away from the plateau.
    EXPECT_EQ(loaded.terrain.contourCount[8], 0.0f);
}

TEST(SyntheticTerrain, DefaultContoursSpanTheBaseToTheHighestGround) {
    // The plateau: base 100 m at the source, highest ground 500 m; 20 equal
    // bands of 20 m, each contour in the middle of its band.
    TempDir dir;
    writeDem(dir.file("dem.tif"), shapes[3].height, cell);
    const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    EXPECT_EQ(loaded.terrain.contourIncrement, 20.0f);
    EXPECT_EQ(loaded.terrain.beginningHeight, 110.0f);
    // With --base-height the bands start there.
    const SiteRun based = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1",
                                   "--base-height", "300", "--contours", "10"});
    ASSERT_EQ(based.status, 0) << based.err;
    const model::Site high = loadSections(deckAround(based.out, scaleCard("PR002", 1.0), noteSourceCard(based.err)));
    EXPECT_EQ(high.stacks.baseElevation, 300.0f);
    EXPECT_EQ(high.terrain.contourIncrement, 20.0f);
    EXPECT_EQ(high.terrain.beginningHeight, 310.0f);
}

// The highest ground is that within the radius: a peak beyond it, among the
// cells held around the circle, does not set the bands.
TEST(SyntheticTerrain, TheHighestGroundIsWithinTheRadius) {
    // A hill of 300 m on a cell centre 2 km east; beyond the radius of 5 km,
    // to the north-east, a mountain of 800 m.
    const auto terrain = [](double e, double n) {
        const double hill = 300.0 * std::max(0.0, 1.0 - std::hypot(e - 2010.0, n - 10.0) / 800.0);
        const double mountain = 800.0 * std::max(0.0, 1.0 - std::hypot(e - 4500.0, n - 4500.0) / 1000.0);
        return ground + std::max(hill, mountain);
    };
    TempDir dir;
    writeDem(dir.file("dem.tif"), terrain, cell);
    const SiteRun run = runSite({dir.file("dem.tif"), sourceArgument(), "--radius", "5", "--vertical-scale", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const model::Site loaded = loadSections(deckAround(run.out, scaleCard("PR002", 1.0), noteSourceCard(run.err)));
    // 20 bands of 15 m from the base of 100 m to the hill's top.
    EXPECT_EQ(loaded.terrain.contourIncrement, 15.0f);
    EXPECT_EQ(loaded.terrain.beginningHeight, 107.5f);
}

}  // namespace
