/*
 * Checks the horizontal and vertical plume spreads against reference numbers, first for the two
 * built-in coefficient sets on their own and then through sigmaY and sigmaZ. Those two pick an
 * ambient scheme from the parameters and combine its spread with the buoyancy part and, for
 * sigmaY, the shear part. Computed spreads are compared within a relative tolerance; exact
 * comparison is kept for zeros, whole range numbers and totals that must equal the ambient part.
 */
#include "model/physics/dispersion.hpp"

#include <gtest/gtest.h>

#include "near.hpp"

namespace model {
namespace {

// Relative tolerance of roughly 17 float rounding steps, wide enough for single precision
// arithmetic against double precision references.
constexpr double tight = 2e-6;

// Reference values computed in double precision from the coefficient sets.
TEST(BriggsRuralSigmas, EveryClass) {
    // For class 4 at 1000 m the references are 80 / sqrt(1.1) = 76.277 and 60 / sqrt(2.5) =
    // 37.947. The rows at 250 m show that the spreads do not simply scale with distance.
    struct {
        std::int32_t stab;
        float x;
        double sy, sz;
    } cases[] = {
        {1, 1000, 209.7618, 200.0},    {2, 1000, 152.554, 120.0},
        {3, 1000, 104.8809, 73.02967}, {4, 1000, 76.27701, 37.94733},
        {5, 1000, 57.20776, 23.07692}, {6, 1000, 38.1385, 12.30769},
        {3, 250, 27.16256, 19.518},    {6, 250, 9.877296, 3.72093},
        // A class outside 2 to 6 is class 1.
        {0, 1000, 209.7618, 200.0},    {7, 1000, 209.7618, 200.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.stab << " at " << c.x << " m");
        const AmbientSigmas s = briggsRuralSigmas(c.stab, c.x);
        EXPECT_REL_NEAR(s.sigmaY, c.sy, tight);
        EXPECT_REL_NEAR(s.sigmaZ, c.sz, tight);
    }
}

// Distances are chosen on and just beside the row bounds, where a wrong comparison would pick the
// neighbouring row. The limit of 5000 applies to sigmaZ alone: class 3 at 200 km keeps a sigmaY of
// 11006. For class 1 it starts by distance, so sigmaZ falls from 5010.591 at 3110 m to 5000 at
// 3111 m.
TEST(PasquillGiffordSigmas, RowsAndCaps) {
    struct {
        const char* what;
        std::int32_t stab;
        float x;
        double sy, sz;
    } cases[] = {
        {"class 4 at 1 km, a row bound itself", 4, 1000, 68.12916, 32.093},
        {"class 4 below 0.3 km", 4, 200, 15.56381, 8.499248},
        {"class 4 at 0.3 km", 4, 300, 22.61159, 12.09298},
        {"class 1 at 3.11 km: formula above 5000 stands", 1, 3110, 563.754, 5010.591},
        {"class 1 beyond 3.11 km", 1, 3111, 563.9116, 5000.0},
        {"class 1 at 0.5 km uses the 0.5 row", 1, 500, 113.0395, 104.6531},
        {"class 1 just below 0.5 km", 1, 499, 112.8389, 104.2902},
        {"class 1 below every bound", 1, 50, 14.39471, 7.246284},
        {"class 2 between rows", 2, 300, 52.20241, 30.14423},
        {"class 2 beyond 35 km", 2, 35001, 3430.393, 5000.0},
        {"class 3 single formula", 3, 2000, 193.4453, 115.2576},
        {"class 3 capped", 3, 200000, 11006.09, 5000.0},
        {"class 5 between 0.1 and 0.3 km", 5, 150, 8.912518, 4.928227},
        {"class 5 beyond 40 km", 5, 50000, 1677.718, 151.5411},
        {"class 6 below 0.2 km", 6, 100, 4.06926, 2.325523},
        {"class 6 between 0.7 and 1 km", 6, 800, 27.63466, 11.97618},
        {"class 6 beyond 60 km", 6, 100000, 2030.774, 93.02235},
        {"class outside 2 to 6 is class 1", 9, 500, 113.0395, 104.6531},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AmbientSigmas s = pasquillGiffordSigmas(c.stab, c.x);
        EXPECT_REL_NEAR(s.sigmaY, c.sy, 4e-6);
        EXPECT_REL_NEAR(s.sigmaZ, c.sz, 4e-6);
    }
    // At the source itself the vertical spread must be exactly 0.
    EXPECT_EQ(pasquillGiffordSigmas(4, 0.0f).sigmaZ, 0.0f);
}

// Without buoyancy enhancement or shear, TOTAL equals AMBIENT.
ModelParameters ambientOnly() {
    ModelParameters parameters;
    // Buoyancy enhancement is on by default, so it has to be switched off explicitly.
    parameters.buoyancyEnhanced = 0;
    parameters.directionShear = 0;
    return parameters;
}

TEST(Sigmas, AmbientSchemeChoice) {
    ModelParameters briggs = ambientOnly();
    ModelParameters pg = ambientOnly();
    pg.coefficientOption = CoefficientScheme::pasquillGifford;
    ModelParameters hourlyOverPg = pg;
    // Both hourly switches are set on top of Pasquill-Gifford to show that the hourly intensity
    // takes precedence over the coefficient option.
    hourlyOverPg.hourlyTurbulenceY = 1;
    hourlyOverPg.hourlyTurbulenceZ = 1;

    // The shear and rise arguments are deliberately not 0: with both switches off they must still
    // add nothing.
    const SigmaY yb = sigmaY(4, 1000, 0.5f, 100, 0.1f, briggs);
    EXPECT_REL_NEAR(yb.ambient, 76.27701, tight);
    EXPECT_EQ(yb.total, yb.ambient);
    EXPECT_EQ(yb.buoyancy, 0.0f);
    EXPECT_EQ(yb.shear, 0.0f);
    const SigmaZ zb = sigmaZ(4, 1000, 100, 0.1f, briggs);
    EXPECT_REL_NEAR(zb.ambient, 37.94733, tight);
    EXPECT_EQ(zb.total, zb.ambient);

    EXPECT_REL_NEAR(sigmaY(4, 1000, 0, 0, 0.1f, pg).total, 68.12916, 4e-6);
    EXPECT_REL_NEAR(sigmaZ(4, 1000, 0, 0.1f, pg).total, 32.093, 4e-6);
    // With intensity 0.1 at 1000 m the reference is 100 / sqrt(1.1) = 95.346, clearly apart from
    // the 68.129 of the coefficient set.
    EXPECT_REL_NEAR(sigmaY(4, 1000, 0, 0, 0.1f, hourlyOverPg).total, 95.346259, tight);
    EXPECT_REL_NEAR(sigmaZ(4, 1000, 0, 0.1f, hourlyOverPg).total, 63.245553, tight);

    // Each spread takes the hourly intensity by its own switch; a
    // coefficient value outside 1 to 3 counts as the rural set.
    ModelParameters hourlyZOnly = pg;
    hourlyZOnly.hourlyTurbulenceZ = 1;
    EXPECT_EQ(sigmaYScheme(hourlyZOnly), AmbientScheme::pasquillGifford);
    EXPECT_EQ(sigmaZScheme(hourlyZOnly), AmbientScheme::turbulenceIntensity);
    EXPECT_EQ(ambientScheme(0, static_cast<CoefficientScheme>(7)), AmbientScheme::briggsRural);
}

// The references at 2500 m and 10000 m are 0.1 * x / sqrt(1 + x / 10000), giving 250 / sqrt(1.25)
// = 223.607 for the first. At 20000 m the divisor stays at 1.4142. That differs from sqrt(2) by
// about 1 part in 100000, which the tolerance still tells apart.
TEST(Sigmas, HourlyIntensities) {
    ModelParameters parameters = ambientOnly();
    parameters.hourlyTurbulenceY = 1;
    parameters.hourlyTurbulenceZ = 1;
    struct {
        float x;
        double sy;
    } yCases[] = {
        {2500, 223.60680},
        {10000, 707.10678},  // sqrt(2) up to 10000 m; 1.4142 beyond would give 707.1136
        {20000, 1414.2271},  // linear again beyond
    };
    for (const auto& c : yCases) {
        EXPECT_REL_NEAR(sigmaY(3, c.x, 0, 0, 0.1f, parameters).ambient, c.sy, tight) << c.x;
    }
    // At 2000 m the undamped value is 0.1 * 2000 = 200. Class 4 divides it by sqrt(1 + 3) = 2, and
    // classes 5 and 6 by 1.6.
    struct {
        std::int32_t stab;
        double sz;
    } zCases[] = {{1, 200.0}, {3, 200.0}, {4, 100.0}, {5, 125.0}, {6, 125.0}};
    for (const auto& c : zCases) {
        EXPECT_REL_NEAR(sigmaZ(c.stab, 2000, 0, 0.1f, parameters).ambient, c.sz, tight)
            << c.stab;
    }
}

// A table whose value is the range number, except range 3 of class 2,
// which exercises the whole A * X**B + C.
CoefficientTable rangeTable(float limit1, float limit2) {
    CoefficientTable table;
    table.rangeLimit1 = limit1;
    table.rangeLimit2 = limit2;
    for (std::size_t range = 0; range < 3; ++range) {
        // With B and C at 0, A * X**B + C reduces to A at any positive distance, so the result
        // names the range that was used.
        table.a[range].fill(static_cast<float>(range + 1));
        table.b[range].fill(0.0f);
        table.c[range].fill(0.0f);
    }
    // Indexes start at 0, so [2][1] is range 3, class 2.
    table.a[2][1] = 0.5f;
    table.b[2][1] = 0.8f;
    table.c[2][1] = 7.0f;
    return table;
}

TEST(Sigmas, UserTableRanges) {
    ModelParameters parameters = ambientOnly();
    parameters.coefficientOption = CoefficientScheme::userTables;
    // The two tables get different limits, so reading the wrong one shows up: 501 m is range 2 for
    // sigmaY but range 3 for sigmaZ. A distance equal to a limit still belongs to the lower range.
    parameters.sigmaYTable = rangeTable(100, 1000);
    parameters.sigmaZTable = rangeTable(50, 500);
    struct {
        float x;
        float yRange, zRange;
    } cases[] = {
        {50, 1, 1}, {100, 1, 2}, {100.5f, 2, 2}, {500, 2, 2},
        {501, 2, 3}, {1000, 2, 3}, {1001, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sigmaY(4, c.x, 0, 0, 0, parameters).ambient, c.yRange) << c.x;
        EXPECT_EQ(sigmaZ(4, c.x, 0, 0, parameters).ambient, c.zRange) << c.x;
    }
    // 0.5 * 2000**0.8 + 7
    EXPECT_REL_NEAR(sigmaY(2, 2000, 0, 0, 0, parameters).ambient, 225.67241, tight);
    // A class outside 1 to 6 reads the class 1 column.
    EXPECT_EQ(sigmaY(0, 2000, 0, 0, 0, parameters).ambient, 3.0f);
}

TEST(Sigmas, BuoyancyAndShearComponents) {
    ModelParameters parameters;  // buoyancy enhancement on, ALPHA 3.16228
    const SigmaY buoyant = sigmaY(4, 1000, 0.2f, 100, 0, parameters);
    // The buoyancy part is the rise divided by ALPHA: 100 / 3.16228 = 31.6228.
    EXPECT_REL_NEAR(buoyant.buoyancy, 31.622753, tight);
    EXPECT_REL_NEAR(sigmaZ(4, 1000, 100, 0, parameters).buoyancy, 31.622753, tight);

    parameters.directionShear = 1;  // coefficient 0.17
    const SigmaY y = sigmaY(4, 1000, 0.2f, 50, 0, parameters);
    EXPECT_REL_NEAR(y.ambient, 76.27701, tight);
    EXPECT_REL_NEAR(y.buoyancy, 15.811377, tight);
    EXPECT_REL_NEAR(y.shear, 29.665, tight);  // 0.17 * 0.2 * 0.01745 * 50 * 1000
    // The parts add as squares: 76.277, 15.811 and 29.665 give sqrt(5818.2 + 250 + 880) = 83.356.
    EXPECT_REL_NEAR(y.total, 83.355826, tight);
    const SigmaZ z = sigmaZ(4, 1000, 50, 0, parameters);
    // The vertical spread has no shear part, so its total is sqrt(1440 + 250) = 41.110 even with
    // the shear switch on.
    EXPECT_REL_NEAR(z.total, 41.109605, tight);

    // An ALPHA of zero adds nothing rather than an infinite spread.
    parameters.alpha = 0.0f;
    // The rise is divided by ALPHA, so zero needs its own branch. The card reader refuses an ALPHA
    // of 0 on PR010 when the switch is on, but parameters set directly, as here, can still carry
    // it.
    EXPECT_EQ(sigmaY(4, 1000, 0.0f, 50, 0, parameters).buoyancy, 0.0f);
    EXPECT_EQ(sigmaZ(4, 1000, 50, 0, parameters).total, sigmaZ(4, 1000, 50, 0, parameters).ambient);
}

}  // namespace
}  // namespace model
