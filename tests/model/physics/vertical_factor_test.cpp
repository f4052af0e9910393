/*
 * Compares the vertical factor, and the plume and lid heights over a point, with tabulated values.
 * The factor's rows are spread over q = (s / lid)^2, which selects image terms below 0.6 and a
 * Fourier series from there on; further rows cover vanishing and degenerate inputs. The height
 * rows place the point below, at and above the plume or the lid, with and without a critical
 * height.
 */
#include "model/physics/vertical_factor.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "near.hpp"

namespace model {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// A term is added only while its exponent is below 9.21. With h = lid = 500 and s = 410, q =
// 0.6724 and the first exponent is 3.318, so the factor is (1 - 2 exp(-3.318)) / 500 = 0.0018551.
TEST(VerticalFactor, SeriesBranches) {
    struct {
        const char* what;
        float h, lid, s;
        double expected;
    } cases[] = {
        {"images negligible: 0.797885 / 50 * exp(-2)", 100, 1000, 50, 0.0021596},
        {"ground-level plume", 0, 1000, 50, 0.0159577},
        {"first image taken as 1 - a1 (plume at the lid)", 500, 500, 300, 0.0013263626},
        {"first image taken as 1 - a1 (plume above the lid)", 600, 500, 300, 0.0011198133},
        {"first image taken as 1 - a1, a1 = 0.05", 495.5f, 500, 300, 0.001325792},
        {"first image by exp, second beyond 9.21", 400, 500, 300, 0.0014533411},
        {"three images", 500, 500, 370.8f, 0.0017349923},
        {"plume below the receptor", -50, 400, 100, 0.0070413104},
        {"Fourier series with its first term", 500, 500, 410, 0.0018551225},
        {"spread much larger than the lid: 1 / L", 0, 500, 5000, 0.002},
        {"q = 0.600005 just takes the Fourier form", 100, 500, 387.3f, 0.0021675},
        {"Fourier side of q = 0.6", 100, 500, 387.4f, 0.0021673},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_REL_NEAR(verticalFactor(c.h, c.lid, c.s), c.expected, 3e-5);
    }
    // The two series agree across q = 0.6 (387.29 takes the images).
    EXPECT_REL_NEAR(verticalFactor(100, 500, 387.29f), verticalFactor(100, 500, 387.3f), 2e-5);
}

TEST(VerticalFactor, NegligibleValuesAndDegenerateInputs) {
    // exp(-80) is representable but the factor falls below 1e-30.
    EXPECT_EQ(verticalFactor(126.5f, 10000, 10), 0.0f);
    EXPECT_EQ(verticalFactor(200, 10000, 10), 0.0f);  // e below -90
    // A spread of 0 gives 0 whatever the lid.
    EXPECT_EQ(verticalFactor(100, 1000, 0), 0.0f);
    EXPECT_EQ(verticalFactor(0, 1000, 0), 0.0f);
    // The spread is tested before the lid, so a lid of 0 gives 0 here and not infinity.
    EXPECT_EQ(verticalFactor(100, 0, 0), 0.0f);
    EXPECT_EQ(verticalFactor(100, -20, 0), 0.0f);
    // Otherwise a lid at or below the ground is unbounded.
    EXPECT_EQ(verticalFactor(100, 0, 50), infinity);
    // Negative zero also meets lid <= 0.
    EXPECT_EQ(verticalFactor(0, -0.0f, 50), infinity);
    EXPECT_EQ(verticalFactor(100, -20, 50), infinity);
}

// With heights counted from HCRIT, a point below the plume gives he - (1 - c) h: 50 - 0.5 x 30 =
// 35. A point at or above it gives c he, and a c below 1e-5 gives plain he - h.
TEST(TerrainAdjustmentRules, PlumeHeightOverAPoint) {
    struct {
        const char* what;
        float he, h, hcrit, c;
        bool belowCriticalRule;
        float expected;
    } cases[] = {
        {"receptor below the plume", 100, 60, 0, 0.5f, true, 70},
        {"receptor above the plume: half the plume height", 100, 120, 0, 0.5f, true, 50},
        {"receptor at the plume height", 100, 100, 0, 0.5f, true, 50},
        {"no path coefficient, receptor above the plume", 100, 120, 0, 0.0f, true, -20},
        {"coefficient just below 1e-5", 100, 120, 0, 0.000009f, true, -20},
        {"coefficient of 1e-5", 100, 120, 0, 0.00001f, true, 0.001f},
        {"receptor below HCRIT sees the plume at its own height", 150, 30, 100, 0.5f, true, 120},
        {"below HCRIT, three rules only", 150, 30, 100, 0.5f, false, 85},
        {"heights count from HCRIT", 150, 130, 100, 0.5f, true, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(plumeHeightOverPoint(c.he, c.h, c.hcrit, c.c, c.belowCriticalRule),
                        c.expected);
    }
}

// The lid follows the plume's pattern: 900 - 0.5 x 20 = 890 above an HCRIT of 100. With c = 0 a
// point above the lid gives 0, where a plume height would turn negative.
TEST(TerrainAdjustmentRules, LidHeightOverAPoint) {
    struct {
        float h, hcrit, c, expected;
    } cases[] = {
        {120, 0, 0.5f, 940},  {1200, 0, 0.5f, 500}, {1000, 0, 0.5f, 500},
        {120, 100, 0.5f, 890}, {120, 0, 0, 880},    {1200, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(lidHeightOverPoint(1000, c.h, c.hcrit, c.c), c.expected)
            << c.h << " " << c.hcrit << " " << c.c;
    }
}

}  // namespace
}  // namespace model
