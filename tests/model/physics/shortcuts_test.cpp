// The shortcuts the evaluation takes must give the very values of the
// formulas as written: the vertical factor that skips its images where the
// factor is 0 anyway, the bounds under which a receptor is dropped before
// its rise is known, and the memo of reflection passes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "model/physics/dispersion.hpp"
#include "model/physics/geometry.hpp"
#include "model/physics/plume_rise.hpp"
#include "model/physics/reflection.hpp"
#include "model/physics/terrain_adjustment.hpp"

namespace model {
namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The vertical factor exactly as its procedure is written: the images
// first, then the exponent test.
float writtenVerticalFactor(float h, float lid, float s) {
    if (s == 0.0f) return 0.0f;
    if (lid <= 0.0f) return std::numeric_limits<float>::infinity();
    const float ratio = s / lid;
    const float q = ratio * ratio;
    if (q == 0.0f) return 0.0f;
    const float t = h / lid;
    float v = 0.0f;
    if (q < 0.6f) {
        v = 1.0f;
        const float a1 = 2.0f * (1.0f - t) / q;
        if (a1 < 9.21f) {
            v = a1 < 0.0512f ? v + (1.0f - a1) : v + std::exp(-a1);
            const float a2 = 2.0f * (1.0f + t) / q;
            if (a2 < 9.21f) {
                v = v + std::exp(-a2);
                const float a3 = 4.0f * (2.0f - t) / q;
                if (a3 < 9.21f) {
                    v = v + std::exp(-a3);
                    const float a4 = 4.0f * (2.0f + t) / q;
                    if (a4 < 9.21f) v = v + std::exp(-a4);
                }
            }
        }
        const float e = -0.5f * (t * t) / q;
        v = e < -90.0f ? 0.0f : v * std::exp(e) * 0.797885f / s;
    } else {
        v = 1.0f;
        const float b1 = q * 4.934802f;
        if (b1 < 9.21f) {
            v = v + 2.0f * std::cos(3.141593f * t) * std::exp(-b1);
            const float b2 = q * 19.73921f;
            if (b2 < 9.21f) v = v + 2.0f * std::cos(6.283185f * t) * std::exp(-b2);
        }
        v = v / lid;
    }
    return v < 1e-30f ? 0.0f : v;
}

TEST(Shortcuts, VerticalFactorEqualsTheWrittenOrderBitForBit) {
    // Plume heights from far below the ground to far above the lid, spreads
    // from tiny to many lids, both series and the exponent cut-off.
    long compared = 0;
    for (float lid = 50.0f; lid <= 5000.0f; lid *= 1.7f) {
        for (float s = 0.5f; s <= 4000.0f; s *= 1.37f) {
            for (float h = -300.0f; h <= 6000.0f; h += 37.3f) {
                ASSERT_EQ(bits(verticalFactor(h, lid, s)), bits(writtenVerticalFactor(h, lid, s)))
                    << "h " << h << " lid " << lid << " s " << s;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// Stacks, hours and options in which the rise takes every form it has.
struct RiseSetting {
    std::int32_t stab;
    float u, vs, d, ts, ta, vptg;
    std::int32_t transitional, downwash;
};

TEST(Shortcuts, NoRiseExceedsTheBound) {
    const RiseSetting settings[] = {
        {4, 5, 15, 3, 420, 293, 0, 1, 0},      {3, 2, 5, 1, 400, 293, 0, 1, 0},
        {5, 3, 15, 3, 420, 280, 0.02f, 1, 0},  {6, 1, 25, 7, 480, 275, 0.035f, 1, 0},
        {5, 3, 15, 3, 420, 280, 0.02f, 0, 0},  {4, 12, 2, 4, 360, 290, 0, 1, 1},
        {6, 8, 0, 5, 300, 290, 0.035f, 1, 1},  {2, 1, -5, 3, 420, 280, 0, 1, 1},
        {4, 5, 10, 2, 250, 293, 0, 1, 1},
    };
    for (const RiseSetting& c : settings) {
        ModelParameters parameters;
        parameters.transitionalRise = c.transitional;
        parameters.stackTipDownwash = c.downwash;
        const PlumeRiseSetup setup =
            plumeRiseSetup(plumeRiseHour(c.stab, c.ta, c.vptg, parameters), c.u, c.vs, c.d, c.ts);
        for (float x = 10.0f; x < 50000.0f; x *= 1.013f) {
            const float rise = plumeRiseAt(setup, x).rise;
            ASSERT_LE(std::fabs(rise), setup.riseBound) << "class " << c.stab << " x " << x;
        }
    }
}

TEST(Shortcuts, AReceptorBeyondTheGaussianCutOffGetsNothingAtAnyRise) {
    ModelParameters parameters;
    parameters.directionShear = 1;
    const float riseBound = 180.0f;
    long dropped = 0;
    for (float x = 10.0f; x < 30000.0f; x *= 1.21f) {
        for (float ambient : {0.0f, 0.5f, 3.0f, 40.0f, 900.0f}) {
            for (float deltaTheta : {0.0f, 0.02f, 0.2f}) {
                const float bound = sigmaYBound(ambient, x, deltaTheta, riseBound, parameters);
                for (float y = -40000.0f; y <= 40000.0f; y += 97.1f) {
                    if (!beyondGaussianCutOff(y, bound)) continue;
                    ++dropped;
                    for (float rise = -riseBound; rise <= riseBound; rise += riseBound / 16.0f) {
                        const SigmaY sy = sigmaYFromAmbient(ambient, x, deltaTheta, rise, parameters);
                        ASSERT_EQ(gaussianFactor(y, sy.total), 0.0f)
                            << "x " << x << " y " << y << " rise " << rise << " ambient " << ambient;
                    }
                }
            }
        }
    }
    EXPECT_GT(dropped, 1000);
    // Close to the axis nothing is dropped.
    EXPECT_FALSE(beyondGaussianCutOff(100.0f, sigmaYBound(30.0f, 1000.0f, 0.0f, riseBound, parameters)));
}

// A terrain of 10 contours rising 20 m each 500 m in sector 27, as in the
// reflection tests.
struct Hill {
    TerrainTable terrain;
    ModelParameters parameters;
    HourlyWeather weather;

    Hill() {
        terrain.beginningHeight = 20;
        terrain.contourIncrement = 20;
        terrain.contourCount[26] = 10;
        for (std::size_t k = 0; k < 10; ++k) terrain.contourDistance[26][k] = 0.5f * static_cast<float>(k + 1);
        parameters.verticalScale = 1;
        weather.windDirection = 270;
        weather.stabilityClass = 4;
        weather.mixingHeight = 400;
        weather.airTemperature = 290;
    }
};

TEST(Shortcuts, PassesFromTheMemoGiveTheSameReflection) {
    Hill hill;
    // Two hours that differ in the mixing height alone: the same plume
    // heights and spreads under other lids, low enough to count.
    hill.weather.mixingHeight = 160;
    const TerrainHour low = terrainHour(hill.weather, hill.terrain, 0, hill.parameters);
    hill.weather.mixingHeight = 230;
    const TerrainHour high = terrainHour(hill.weather, hill.terrain, 0, hill.parameters);
    PassMemo memo;
    long compared = 0;
    long reflected = 0;
    // Receptors of a few plumes over the hill, each evaluated with one memo
    // for both hours (again and again) and without it.
    for (int round = 0; round < 4; ++round) {
        const TerrainHour& hour = round % 2 == 0 ? low : high;
        for (float he = 40.0f; he <= 220.0f; he += 15.0f) {
            for (float x = 300.0f; x <= 6000.0f; x += 230.0f) {
                for (float zr = 0.0f; zr <= 220.0f; zr += 15.0f) {
                    const float rise = he - 30.0f;
                    const float sz = sigmaZ(4, x, rise, 0, hill.parameters).total;
                    const TerrainAdjustment with = terrainAdjustment(hour, 0, he, zr, x, rise, sz, hill.parameters, &memo);
                    const TerrainAdjustment without = terrainAdjustment(hour, 0, he, zr, x, rise, sz, hill.parameters);
                    ASSERT_EQ(bits(with.reflectionFactor), bits(without.reflectionFactor))
                        << "he " << he << " x " << x << " zr " << zr;
                    ASSERT_EQ(bits(with.reflectionRatio), bits(without.reflectionRatio));
                    if (without.reflectionRatio != 1.0f) ++reflected;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(reflected, compared / 10);
}

}  // namespace
}  // namespace model
