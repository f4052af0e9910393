/*
 * Computes the crosswind and vertical spread of a plume, in metres, at a downwind distance in
 * metres. The ambient part comes from the source the parameters select: the hour's turbulence
 * intensity, the user's tables, or the Pasquill-Gifford or Briggs formulas. sigmaY and sigmaZ
 * obtain that part first and hand it to the header's inline functions, which add the plume's own
 * components. No state is kept between calls.
 */
#include "model/physics/dispersion.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "model/physics/constants.hpp"
#include "model/physics/stability_class.hpp"

namespace model {

namespace {

using dispersion_detail::builtInClass;
using dispersion_detail::briggsSigmaZ;

// A * x**B + C with the range chosen by the table's two limits: range 3
// beyond X2, range 2 up to X2, range 1 up to X1 (the later test wins).
float userCoefficient(std::int32_t stabilityClass, float x, const CoefficientTable& table) {
    // The index is one less than the range number. With limits of 1000 and 10000 m, x = 1000 ends
    // at index 0, x = 5000 at 1 and x = 20000 at 2.
    std::size_t range = 2;
    if (x <= table.rangeLimit2) {
        range = 1;
    }
    if (x <= table.rangeLimit1) {
        range = 0;
    }
    const std::size_t k = stabilityIndex(stabilityClass);
    // x stays in metres here, so the user's A and B must suit metres; the built-in power-law rows
    // take kilometres.
    return table.a[range][k] * std::pow(x, table.b[range][k]) + table.c[range][k];
}

float briggsSigmaY(std::int32_t stabilityClass, float x) {
    static constexpr std::array<float, 6> coefficient{0.22f, 0.16f, 0.11f, 0.08f, 0.06f, 0.04f};
    // builtInClass yields 1 to 6 whatever it is given, which keeps the index within 0 to 5: class
    // 4 reads 0.08, class 0 or 7 reads 0.22.
    const float c = coefficient[static_cast<std::size_t>(builtInClass(stabilityClass) - 1)];
    return c * x / std::sqrt(1.0f + 0.0001f * x);
}

// SIGMA-Y from the hour's y intensity.
float turbulenceSigmaY(float x, float turbulenceIntensityY) {
    // At 10000 m the root is sqrt(2), so the two branches meet there. Beyond it the divisor stays
    // fixed and the spread grows linearly: an intensity of 0.1 at 20000 m gives about 1414 m,
    // where the root would give 1155 m.
    if (x <= 10000.0f) {
        return turbulenceIntensityY * x / std::sqrt(1.0f + 0.0001f * x);
    }
    return turbulenceIntensityY * x / 1.4142f;
}

float pasquillGiffordSigmaY(std::int32_t stabilityClass, float x) {
    const float xk = x / 1000.0f;
    struct Angle {
        float t1;
        float t2;
    };
    static constexpr std::array<Angle, 6> angle{{{24.167f, 2.5334f},
                                                 {18.333f, 1.8096f},
                                                 {12.5f, 1.0857f},
                                                 {8.3333f, 0.72382f},
                                                 {6.25f, 0.54287f},
                                                 {4.1667f, 0.36191f}}};
    const Angle& a = angle[static_cast<std::size_t>(builtInClass(stabilityClass) - 1)];
    // The half-angle of the plume, in radians, narrows with the logarithm of the distance. At x =
    // 0 the logarithm is infinite and the result is not a number. Class 4 at 1 km: log(1) = 0, so
    // 8.3333 degrees is 0.14544 radians, whose tangent times 465.116 gives about 68.1 m.
    const float th = (a.t1 - a.t2 * std::log(xk)) / degreesPerRadian;
    return 465.116f * xk * std::sin(th) / std::cos(th);
}

// One distance range of the power law az * xk**bz. Rows must stand in falling order of lowerBound,
// because powerLaw takes the first that fits.
struct PowerRow {
    float lowerBound;  // km; the last row of a class applies below every bound
    float az;
    float bz;
};

// The first row whose lower bound is at most xk; the last row otherwise.
template <std::size_t n>
float powerLaw(const std::array<PowerRow, n>& rows, float xk) {
    // The last row is left out of the test, so it serves as the fallback and a table of one row
    // skips the loop. For class 4, xk = 3 takes the 3.0 row and xk = 2 the 1.0 row.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (rows[i].lowerBound <= xk) {
            return rows[i].az * std::pow(xk, rows[i].bz);
        }
    }
    return rows[n - 1].az * std::pow(xk, rows[n - 1].bz);
}

// Only the distance is in kilometres; the spread returned is in metres.
float pasquillGiffordSigmaZInKm(std::int32_t stabilityClass, float xk) {
    static constexpr std::array<PowerRow, 8> class1{{{0.5f, 453.85f, 2.1166f},
                                                     {0.4f, 346.75f, 1.7283f},
                                                     {0.3f, 258.89f, 1.4094f},
                                                     {0.25f, 217.41f, 1.2644f},
                                                     {0.2f, 179.52f, 1.1262f},
                                                     {0.15f, 170.22f, 1.0932f},
                                                     {0.1f, 158.08f, 1.0542f},
                                                     {0.0f, 122.8f, 0.9447f}}};
    static constexpr std::array<PowerRow, 3> class2{{{0.4f, 109.3f, 1.0971f},
                                                     {0.2f, 98.483f, 0.98332f},
                                                     {0.0f, 90.673f, 0.93198f}}};
    static constexpr std::array<PowerRow, 1> class3{{{0.0f, 61.141f, 0.91465f}}};
    static constexpr std::array<PowerRow, 6> class4{{{30.0f, 44.053f, 0.51179f},
                                                     {10.0f, 36.65f, 0.56589f},
                                                     {3.0f, 33.504f, 0.60486f},
                                                     {1.0f, 32.093f, 0.64403f},
                                                     {0.3f, 32.093f, 0.81066f},
                                                     {0.0f, 34.459f, 0.86974f}}};
    static constexpr std::array<PowerRow, 9> class5{{{40.0f, 47.618f, 0.29592f},
                                                     {20.0f, 35.42f, 0.37615f},
                                                     {10.0f, 26.97f, 0.46713f},
                                                     {4.0f, 24.703f, 0.50527f},
                                                     {2.0f, 22.534f, 0.57154f},
                                                     {1.0f, 21.628f, 0.63077f},
                                                     {0.3f, 21.628f, 0.7566f},
                                                     {0.1f, 23.331f, 0.81956f},
                                                     {0.0f, 24.26f, 0.8366f}}};
    static constexpr std::array<PowerRow, 10> class6{{{60.0f, 34.219f, 0.21716f},
                                                      {30.0f, 27.074f, 0.27436f},
                                                      {15.0f, 22.651f, 0.32681f},
                                                      {7.0f, 17.836f, 0.41507f},
                                                      {3.0f, 16.187f, 0.4649f},
                                                      {2.0f, 14.823f, 0.54503f},
                                                      {1.0f, 13.953f, 0.63227f},
                                                      {0.7f, 13.953f, 0.68465f},
                                                      {0.2f, 14.457f, 0.78407f},
                                                      {0.0f, 15.209f, 0.81558f}}};

    const std::int32_t stab = builtInClass(stabilityClass);
    // This class returns before the common cap below: at 3.11 km the formula's value of about 5011
    // m stands, and just beyond it the result is 5000 m.
    if (stab == 1) {
        // Class 1 is capped beyond 3.11 km only; up to there the formula
        // stands even above 5000 m.
        return xk > 3.11f ? 5000.0f : powerLaw(class1, xk);
    }
    // The class 2 formula already gives about 5400 m at 35 km, so this agrees with the cap at the
    // end.
    if (stab == 2 && xk > 35.0f) {
        return 5000.0f;
    }
    float sz = 0.0f;
    switch (stab) {
        case 2:
            sz = powerLaw(class2, xk);
            break;
        case 3:
            sz = powerLaw(class3, xk);
            break;
        case 4:
            sz = powerLaw(class4, xk);
            break;
        case 5:
            sz = powerLaw(class5, xk);
            break;
        // Only class 6 arrives here, since builtInClass has turned every class outside 2 to 6 into
        // 1.
        default:
            sz = powerLaw(class6, xk);
            break;
    }
    return sz > 5000.0f ? 5000.0f : sz;
}

}  // namespace

AmbientSigmas briggsRuralSigmas(std::int32_t stabilityClass, float x) {
    return {briggsSigmaY(stabilityClass, x), briggsSigmaZ(stabilityClass, x)};
}

AmbientSigmas pasquillGiffordSigmas(std::int32_t stabilityClass, float x) {
    return {pasquillGiffordSigmaY(stabilityClass, x), dispersion_detail::pasquillGiffordSigmaZ(stabilityClass, x)};
}

float ambientSigmaY(std::int32_t stabilityClass, float x, float turbulenceIntensityY,
                    const ModelParameters& parameters) {
    switch (sigmaYScheme(parameters)) {
        case AmbientScheme::turbulenceIntensity:
            return turbulenceSigmaY(x, turbulenceIntensityY);
        case AmbientScheme::userTables:
            return userCoefficient(stabilityClass, x, parameters.sigmaYTable);
        case AmbientScheme::pasquillGifford:
            return pasquillGiffordSigmaY(stabilityClass, x);
        // Leaves the switch for the Briggs formula after it, so that a value is returned on every
        // path.
        case AmbientScheme::briggsRural:
            break;
    }
    return briggsSigmaY(stabilityClass, x);
}

namespace dispersion_detail {

// Lets the header's inline ambientSigmaZ reach the file-local userCoefficient, with the PR008
// table.
float userSigmaZ(std::int32_t stabilityClass, float x, const ModelParameters& parameters) {
    return userCoefficient(stabilityClass, x, parameters.sigmaZTable);
}

float pasquillGiffordSigmaZ(std::int32_t stabilityClass, float x) {
    return pasquillGiffordSigmaZInKm(stabilityClass, x / 1000.0f);
}

}  // namespace dispersion_detail

// The components combine as the root of the sum of squares: 30 m ambient and 40 m buoyancy without
// shear total 50 m.
SigmaY sigmaY(std::int32_t stabilityClass, float x, float deltaTheta, float rise, float turbulenceIntensityY,
              const ModelParameters& parameters) {
    return sigmaYFromAmbient(ambientSigmaY(stabilityClass, x, turbulenceIntensityY, parameters), x, deltaTheta,
                             rise, parameters);
}

SigmaZ sigmaZ(std::int32_t stabilityClass, float x, float rise, float turbulenceIntensityZ,
              const ModelParameters& parameters) {
    return sigmaZFromAmbient(ambientSigmaZ(stabilityClass, x, turbulenceIntensityZ, parameters), rise, parameters);
}

}  // namespace model
