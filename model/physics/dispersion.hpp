// Dispersion coefficients SIGMA-Y and SIGMA-Z with their components.  Every
// spread takes the stability class first, then the downwind distance (m).
#pragma once

#include <cmath>
#include <cstdint>

#include "model/parameters.hpp"
#include "model/physics/constants.hpp"

namespace model {

struct SigmaY {
    float total = 0.0f;     // m
    float ambient = 0.0f;   // m
    float buoyancy = 0.0f;  // m
    float shear = 0.0f;     // m
};

struct SigmaZ {
    float total = 0.0f;     // m
    float ambient = 0.0f;   // m
    float buoyancy = 0.0f;  // m
};

// An ambient pair from one of the built-in coefficient sets.
struct AmbientSigmas {
    float sigmaY = 0.0f;  // m
    float sigmaZ = 0.0f;  // m
};

// Where an ambient spread comes from: the hour's turbulence intensity when
// the parameters say it is given for that spread (PR016 for SIGMA-Y, PR017
// for SIGMA-Z), otherwise the coefficients of PR006.
enum class AmbientScheme { turbulenceIntensity, userTables, pasquillGifford, briggsRural };

// The one choice of the scheme.  A coefficient value other than 1 and 2
// counts as the rural set.  The coefficients are taken by reference: an
// hour with intensities does not read them.
inline AmbientScheme ambientScheme(std::int32_t hourlyTurbulence, const CoefficientScheme& coefficients) {
    if (hourlyTurbulence == 1) {
        return AmbientScheme::turbulenceIntensity;
    }
    switch (coefficients) {
        case CoefficientScheme::userTables:
            return AmbientScheme::userTables;
        case CoefficientScheme::pasquillGifford:
            return AmbientScheme::pasquillGifford;
        default:
            return AmbientScheme::briggsRural;
    }
}

inline AmbientScheme sigmaYScheme(const ModelParameters& parameters) {
    return ambientScheme(parameters.hourlyTurbulenceY, parameters.coefficientOption);
}
inline AmbientScheme sigmaZScheme(const ModelParameters& parameters) {
    return ambientScheme(parameters.hourlyTurbulenceZ, parameters.coefficientOption);
}

// Crosswind spread at downwind distance x (m) of a plume that has risen by
// rise (m).  deltaTheta is the turning of the wind with height (degrees per
// m), turbulenceIntensityY the hour's y intensity.  Reads PR006, PR007,
// PR010, PR016 and PR020.
SigmaY sigmaY(std::int32_t stabilityClass, float x, float deltaTheta, float rise, float turbulenceIntensityY,
              const ModelParameters& parameters);

// Vertical spread at distance x (m).  Reads PR006, PR008, PR010 and PR017.
SigmaZ sigmaZ(std::int32_t stabilityClass, float x, float rise, float turbulenceIntensityZ,
              const ModelParameters& parameters);

// The ambient parts alone, which depend on the distance and the hour but
// not on the stack.
float ambientSigmaY(std::int32_t stabilityClass, float x, float turbulenceIntensityY,
                    const ModelParameters& parameters);
inline float ambientSigmaZ(std::int32_t stabilityClass, float x, float turbulenceIntensityZ,
                           const ModelParameters& parameters);

// The spreads from their ambient part at distance x: the buoyancy and shear
// components and the totals, as sigmaY and sigmaZ form them.
inline SigmaY sigmaYFromAmbient(float ambient, float x, float deltaTheta, float rise,
                                const ModelParameters& parameters);
inline SigmaZ sigmaZFromAmbient(float ambient, float rise, const ModelParameters& parameters);

// A spread no smaller than the SIGMA-Y TOTAL of sigmaYFromAmbient for any
// rise up to riseBound in size, with a margin of 0.1 % over rounding.
inline float sigmaYBound(float ambient, float x, float deltaTheta, float riseBound,
                         const ModelParameters& parameters);

// Briggs open-country spreads; a class outside 2 to 6 counts as class 1.
AmbientSigmas briggsRuralSigmas(std::int32_t stabilityClass, float x);

// Pasquill-Gifford spreads; a class outside 2 to 6 counts as class 1.  The
// crosswind spread needs x > 0; the vertical one is 0 at x = 0.
AmbientSigmas pasquillGiffordSigmas(std::int32_t stabilityClass, float x);

// ---------------------------------------------------------------------------
// Evaluated for every stack and receptor: inline.

namespace dispersion_detail {

// Classes outside 2 to 6 use the class 1 formulas of the built-in sets.
inline std::int32_t builtInClass(std::int32_t stabilityClass) {
    return stabilityClass >= 2 && stabilityClass <= 6 ? stabilityClass : 1;
}

// The rural SIGMA-Z; the partial reflection evaluates it at every point of
// its walk.  Classes outside 2 to 6 take the class 1 formula.
inline float briggsSigmaZ(std::int32_t stabilityClass, float x) {
    switch (stabilityClass) {
        case 2:
            return 0.12f * x;
        case 3:
            return 0.08f * x / std::sqrt(1.0f + 0.0002f * x);
        case 4:
            return 0.06f * x / std::sqrt(1.0f + 0.0015f * x);
        case 5:
            return 0.03f * x / (1.0f + 0.0003f * x);
        case 6:
            return 0.016f * x / (1.0f + 0.0003f * x);
        default:
            return 0.20f * x;
    }
}

// SIGMA-Z from the hour's z intensity.
inline float turbulenceSigmaZ(std::int32_t stabilityClass, float x, float turbulenceIntensityZ) {
    if (stabilityClass <= 3) {
        return turbulenceIntensityZ * x;
    }
    if (stabilityClass == 4) {
        return turbulenceIntensityZ * x / std::sqrt(1.0f + 0.0015f * x);
    }
    return turbulenceIntensityZ * x / (1.0f + 0.0003f * x);
}

float userSigmaZ(std::int32_t stabilityClass, float x, const ModelParameters& parameters);
float pasquillGiffordSigmaZ(std::int32_t stabilityClass, float x);

// Spreads grow by the plume's rise over ALPHA.  An ALPHA of zero gives no
// defined enhancement; it is taken as none.
inline float buoyancyComponent(float rise, const ModelParameters& parameters) {
    if (parameters.buoyancyEnhanced != 1 || parameters.alpha == 0.0f) {
        return 0.0f;
    }
    return rise / parameters.alpha;
}

}  // namespace dispersion_detail

inline float ambientSigmaZ(std::int32_t stabilityClass, float x, float turbulenceIntensityZ,
                           const ModelParameters& parameters) {
    switch (sigmaZScheme(parameters)) {
        case AmbientScheme::turbulenceIntensity:
            return dispersion_detail::turbulenceSigmaZ(stabilityClass, x, turbulenceIntensityZ);
        case AmbientScheme::userTables:
            return dispersion_detail::userSigmaZ(stabilityClass, x, parameters);
        case AmbientScheme::pasquillGifford:
            return dispersion_detail::pasquillGiffordSigmaZ(stabilityClass, x);
        case AmbientScheme::briggsRural:
            break;
    }
    return dispersion_detail::briggsSigmaZ(stabilityClass, x);
}

inline SigmaY sigmaYFromAmbient(float ambient, float x, float deltaTheta, float rise,
                                const ModelParameters& parameters) {
    SigmaY result;
    result.ambient = ambient;
    result.buoyancy = dispersion_detail::buoyancyComponent(rise, parameters);
    if (parameters.directionShear == 1) {
        result.shear = parameters.shearCoefficient * deltaTheta * shearRadiansPerDegree * rise * x;
    }
    result.total = std::sqrt(result.ambient * result.ambient + result.buoyancy * result.buoyancy +
                             result.shear * result.shear);
    return result;
}

inline float sigmaYBound(float ambient, float x, float deltaTheta, float riseBound,
                         const ModelParameters& parameters) {
    float buoyancy = 0.0f;
    if (parameters.buoyancyEnhanced == 1 && parameters.alpha != 0.0f) {
        buoyancy = riseBound / std::fabs(parameters.alpha);
    }
    float shear = 0.0f;
    if (parameters.directionShear == 1) {
        shear = std::fabs(parameters.shearCoefficient * deltaTheta * shearRadiansPerDegree) * riseBound * std::fabs(x);
    }
    return std::sqrt(ambient * ambient + buoyancy * buoyancy + shear * shear) * 1.001f;
}

inline SigmaZ sigmaZFromAmbient(float ambient, float rise, const ModelParameters& parameters) {
    SigmaZ result;
    result.ambient = ambient;
    result.buoyancy = dispersion_detail::buoyancyComponent(rise, parameters);
    result.total = std::sqrt(result.buoyancy * result.buoyancy + result.ambient * result.ambient);
    return result;
}

}  // namespace model
