#include "model/physics/plume_rise.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "near.hpp"

namespace model {
namespace {

constexpr double tight = 2e-6;

struct RiseCase {
    const char* what;
    std::int32_t stab;
    float u, x, vs, d, ts, ta, vptg;
    std::int32_t transitional;
    double flux, distanceToFinalRise, finalRise, rise;
};

constexpr double unchecked = -1.0;

// Reference values computed in double precision from the Briggs formulas
// with the exponents 0.33333, 0.66667 and 0.3333.
TEST(PlumeRise, RiseByRegime) {
    const RiseCase cases[] = {
        {"large flux: 34 F^0.4 is the smaller form", 4, 5, 500, 15, 3, 420, 293, 0, 1,
         100.07373, 751.06063, 122.75606, 93.592061},
        {"small flux: 14 F^0.625 is the smaller form, receptor beyond final rise", 4, 5, 500, 5,
         1, 400, 293, 0, 1, 3.2788812, 102.92589, 10.441109, 10.441109},
        {"transitional rise before the final distance", 4, 5, 100, 5, 1, 400, 293, 0, 1,
         3.2788812, 102.92589, 10.441109, 10.242284},
        {"final rise only: every receptor gets the final rise", 4, 5, 100, 15, 3, 420, 293, 0, 0,
         100.07373, 751.06063, 122.75606, 122.75606},
        {"the two forms meet near F = 51.6 at 164.6 m", 4, 5, 2000, 19.672f, 2, 400, 293, 0, 1,
         51.601722, 3.5 * 164.6435, unchecked, unchecked},
        {"stable class without a gradient: no stable rise", 5, 3, 2000, 15, 3, 420, 280, 0, 1,
         110.3175, 780.91673, 216.9133, 216.9133},
        {"stable, receptor closer than xs keeps the neutral values", 5, 3, 150, 15, 3, 420, 280,
         0.02f, 1, 110.3175, 780.91673, 216.9133, 72.211796},
        {"stable, receptor beyond xs takes the windy stable rise", 5, 3, 2000, 15, 3, 420, 280,
         0.02f, 1, 110.3175, 234.64412, 97.33381, 97.33381},
    };
    ModelParameters parameters;
    for (const RiseCase& c : cases) {
        SCOPED_TRACE(c.what);
        parameters.transitionalRise = c.transitional;
        const PlumeRise r =
            plumeRise(c.stab, c.u, c.x, c.vs, c.d, c.ts, c.ta, c.vptg, parameters);
        EXPECT_REL_NEAR(r.flux, c.flux, tight);
        // The meeting point is known to four digits only.
        EXPECT_REL_NEAR(r.distanceToFinalRise, c.distanceToFinalRise,
                        c.finalRise == unchecked ? 1e-4 : tight);
        if (c.finalRise != unchecked) {
            EXPECT_REL_NEAR(r.finalRise, c.finalRise, tight);
            EXPECT_REL_NEAR(r.rise, c.rise, tight);
        }
        EXPECT_EQ(r.stackGasTemperature, c.ts);
    }
}

// A large flux (F = 48539.7) in a light wind (u = 1) under a strong gradient
// (0.1 K/m): the calm-air rise, 618.54 m, is the stable final rise, below
// the neutral rise at xs = 34.979 m (624.23 m), and the transitional stable
// rise there is a little above it (624.30 m).  So a receptor short of xs
// keeps the neutral values, and from xs on the stable ones apply.
TEST(PlumeRise, StableTransitionalRiseEndsAtTheStableDistanceItself) {
    ModelParameters parameters;
    const auto rise = [&](float x) { return plumeRise(5, 1, x, 50, 30, 500, 280, 0.1f, parameters); };
    const float xs = rise(2000).distanceToFinalRise;
    EXPECT_REL_NEAR(xs, 34.97868, tight);
    struct {
        const char* what;
        float x;
        bool stable;
    } cases[] = {
        {"just short of xs", std::nextafter(xs, 0.0f), false},
        {"at xs", xs, true},
        {"just beyond xs", std::nextafter(xs, 1e6f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlumeRise r = rise(c.x);
        if (c.stable) {
            EXPECT_REL_NEAR(r.rise, 618.54184, tight);
            EXPECT_REL_NEAR(r.finalRise, 618.54184, tight);
            EXPECT_EQ(r.distanceToFinalRise, xs);
        } else {
            EXPECT_REL_NEAR(r.rise, 624.2293, tight);
            EXPECT_REL_NEAR(r.finalRise, 25088.446, tight);
            EXPECT_REL_NEAR(r.distanceToFinalRise, 8912.2179, tight);
        }
    }
}

TEST(PlumeRise, StackGasNoWarmerThanAirIsRaisedToAmbientPlusATenth) {
    const ModelParameters parameters;
    struct {
        float ts;
    } cases[] = {{293.2f}, {293.15f}, {250.0f}};
    for (const auto& c : cases) {
        const PlumeRise r = plumeRise(4, 5, 500, 10, 2, c.ts, 293.15f, 0, parameters);
        EXPECT_EQ(r.stackGasTemperature, 293.15f + 0.1f) << c.ts;
        // F = 2.4515 * 10 * 2 * 2 * 0.1 / 293.25
        EXPECT_REL_NEAR(r.flux, 0.033439045, tight) << c.ts;
    }
}

TEST(PlumeRise, StackTipDownwashLowersBothRises) {
    ModelParameters plain;
    ModelParameters downwash;
    downwash.stackTipDownwash = 1;
    struct {
        const char* what;
        float vs, u;
        double loss;
    } cases[] = {
        {"exit velocity at 1.5 u: no loss", 15, 10, 0.0},
        {"exit velocity above 1.5 u: no loss", 15, 5, 0.0},
        // k = 0.5: 3 * (sqrt(4 / 3.1459) + 0.5); the divisor pi would give 4.88514.
        {"partial downwash", 15, 12, 4.8828193},
        // k = 3: 5.762 * D, and nothing limits the rise from below.
        {"no exit velocity", 0, 5, 17.286181},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlumeRise before = plumeRise(4, c.u, 500, c.vs, 3, 420, 293, 0, plain);
        const PlumeRise after = plumeRise(4, c.u, 500, c.vs, 3, 420, 293, 0, downwash);
        EXPECT_NEAR(before.rise - after.rise, c.loss, 2e-5);
        EXPECT_NEAR(before.finalRise - after.finalRise, c.loss, 2e-5);
        EXPECT_EQ(after.distanceToFinalRise, before.distanceToFinalRise);
    }
    EXPECT_NEAR(plumeRise(4, 5, 500, 0, 3, 420, 293, 0, downwash).rise, -17.286181, 2e-5);
}

TEST(PlumeRise, NegativeFluxRisesLikeNoFlux) {
    const ModelParameters parameters;
    const PlumeRise r = plumeRise(5, 3, 2000, -5, 3, 420, 280, 0.02f, parameters);
    EXPECT_LT(r.flux, 0.0f);
    EXPECT_EQ(r.rise, 0.0f);
    EXPECT_EQ(r.finalRise, 0.0f);
    EXPECT_EQ(r.distanceToFinalRise, 0.0f);
}

// With u = 5, sL = 2e-4 and a lid 100 m above the stack top,
// p = 4.5 F / (5 * 2e-4 * 0.36 * 1e6) = F / 80.
constexpr float lidU = 5.0f;
constexpr float lidS = 2e-4f;
constexpr float stackHeight = 50.0f;
constexpr float mixingHeight = 150.0f;

float penetrationOn(float flux, float finalRise) {
    ModelParameters parameters;
    parameters.partialPenetration = 1;
    return penetrationFraction(mixingHeight, stackHeight, flux, finalRise, lidU, lidS,
                               parameters);
}

TEST(PenetrationFraction, AllOrNothingWhenPartialPenetrationIsOff) {
    const ModelParameters parameters;
    struct {
        float finalRise;
        float expected;
    } cases[] = {{100.0f, 0.0f}, {100.5f, 1.0f}, {20.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(penetrationFraction(mixingHeight, stackHeight, 500, c.finalRise, lidU, lidS,
                                      parameters),
                  c.expected)
            << c.finalRise;
    }
}

TEST(PenetrationFraction, StackTopAtOrAboveTheLidIsWhollyAbove) {
    ModelParameters parameters;
    parameters.partialPenetration = 1;
    EXPECT_EQ(penetrationFraction(50, 50, 100, 0, lidU, lidS, parameters), 1.0f);
    EXPECT_EQ(penetrationFraction(40, 50, 100, 0, lidU, lidS, parameters), 1.0f);
}

TEST(PenetrationFraction, RootOfTheCubicByBranch) {
    struct {
        const char* what;
        float flux;
        double expected;
        double tolerance;
    } cases[] = {
        // Near q = 0 the square root amplifies rounding: r = 1 only to 1e-3.
        {"p = 4/27: r = 1", 80.0f * 4.0f / 27.0f, 0.5, 1e-3},
        {"p = 1: r = 1.4215", 80.0f, 0.7965397, 1e-5},
        {"p = 0.05, trigonometric branch: r = 0.87047", 4.0f, 0.3511922, 1e-5},
        {"p = 4.148: r = 2", 80.0f * 4.148f, 0.9999951, 1e-5},
        {"p = 5: r above 2", 400.0f, 1.0, 0.0},
        // No flux: the trigonometric branch gives the limit r = 2/3.
        {"p = 0", 0.0f, 0.0, 1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A final rise far above the lid leaves m = r.
        const float p = penetrationOn(c.flux, 1000.0f);
        EXPECT_NEAR(p, c.expected, c.tolerance);
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

TEST(PenetrationFraction, FinalRiseBelowTheRootLimitsThePlume) {
    struct {
        float finalRise;
        float expected;
    } cases[] = {
        {80.0f, 0.25f},  // m = 0.8
        {50.0f, 0.0f},   // 1.5 - 2 is limited to 0
        {0.0f, 0.0f},    // a zero m
        {-10.0f, 1.0f},  // a negative final rise after downwash
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(penetrationOn(80.0f, c.finalRise), c.expected, 1e-6) << c.finalRise;
    }
}

TEST(PenetrationFraction, LargePenetrationParameterStaysFinite) {
    // p = 4949.95: a - sqrt(q) rounds to -0.000244 here, though it is
    // positive in exact arithmetic.
    EXPECT_EQ(penetrationOn(395995.969f, 1.0e6f), 1.0f);
}

}  // namespace
}  // namespace model
