// Briggs plume rise and the fraction of the plume that penetrates the
// mixing lid.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/parameters.hpp"

namespace model {

struct PlumeRise {
    float flux = 0.0f;                 // F, buoyancy flux, m^4/s^3
    float finalRise = 0.0f;            // FINAL RISE, m
    float distanceToFinalRise = 0.0f;  // m
    float rise = 0.0f;                 // rise at the receptor's distance, m
    float stackGasTemperature = 0.0f;  // K, raised to ambient + 0.1 K when cooler
};

// What the rise needs from the hour alone.
struct PlumeRiseHour {
    std::int32_t stabilityClass = 0;
    float airTemperature = 0.0f;    // Ta, K
    bool stable = false;            // class 5 or 6 with a positive stability parameter
    float stability = 0.0f;         // s = g x VPTG / Ta, 1/s^2 (stable classes)
    float calmDivisor = 0.0f;       // s^0.375
    float rootStability = 0.0f;     // sqrt(s)
    bool transitional = false;      // PR012
    bool downwash = false;          // PR015
};

PlumeRiseHour plumeRiseHour(std::int32_t stabilityClass, float airTemperature, float vptgPlume,
                            const ModelParameters& parameters);

// What the rise needs from the stack and the hour: everything but the
// distance.  The rise at a distance (plumeRiseAt) then costs at most two
// powers.
struct PlumeRiseSetup {
    float flux = 0.0f;                 // F, m^4/s^3
    float stackGasTemperature = 0.0f;  // K, raised to ambient + 0.1 K when cooler
    float windSpeed = 0.0f;            // u, m/s
    float riseCoefficient = 0.0f;      // 1.6 F^(1/3)
    float distanceToFinalRise = 0.0f;  // xf of the neutral and unstable rise, m
    float finalRise = 0.0f;            // neutral and unstable final rise, before downwash, m
    bool transitional = false;         // PR012
    bool stable = false;               // class 5 or 6 with a positive stability parameter
    float stableFinalRise = 0.0f;      // m
    float stableDistance = 0.0f;       // xs, m
    bool downwash = false;             // PR015
    float downwashLoss = 0.0f;         // m, subtracted from both rises
    // No rise at any distance is larger in size (m): the rise grows with the
    // distance up to the final rise, the stable rise can only lower it, and
    // downwash takes off a fixed loss.  A margin of 0.1 % covers rounding.
    float riseBound = 0.0f;
};

// The stack gas temperature that the rise works with: raised to ambient +
// 0.1 K when it is not at least 0.1 K warmer than the air.  Raising twice
// changes nothing more.
float riseStackGasTemperature(float stackGasTemperature, float airTemperature);

PlumeRiseSetup plumeRiseSetup(const PlumeRiseHour& hour, float windSpeed, float exitVelocity, float diameter,
                              float stackGasTemperature);

// The rise at downwind distance x (m), with exactly the operations of
// plumeRise.
inline PlumeRise plumeRiseAt(const PlumeRiseSetup& setup, float x);

// Rise of the plume at downwind distance x (m).  windSpeed is the speed at
// stack top (m/s, at least 1), vptgPlume the potential temperature gradient
// used for stable rise (K/m).  Reads PR012 (transitional rise) and PR015
// (stack-tip downwash).
PlumeRise plumeRise(std::int32_t stabilityClass, float windSpeed, float x, float exitVelocity,
                    float diameter, float stackGasTemperature, float airTemperature,
                    float vptgPlume, const ModelParameters& parameters);

// Fraction (0 to 1) of the plume above the mixing lid.  lidStability is
// gravity * vptgAboveLid / airTemperature (1/s^2).  Reads PR009.
float penetrationFraction(float mixingHeight, float stackHeight, float flux, float finalRise,
                          float windSpeed, float lidStability, const ModelParameters& parameters);

// ---------------------------------------------------------------------------
// Evaluated for every stack and receptor: inline.

inline PlumeRise plumeRiseAt(const PlumeRiseSetup& setup, float x) {
    const float u = setup.windSpeed;
    float xf = setup.distanceToFinalRise;
    float finalRise = setup.finalRise;

    // Transitional rise grows with the distance up to xf; beyond it (and
    // without transitional rise) the rise is the final rise.
    const float xe = setup.transitional ? x : xf;
    float rise = finalRise;
    if (!(xf < xe) && !(xe == xf)) {
        rise = setup.riseCoefficient * std::pow(xe, 0.66667f) / u;
    }

    if (setup.stable) {
        float stableRise = setup.stableFinalRise;
        if (setup.transitional && x < setup.stableDistance) {
            stableRise = setup.riseCoefficient * std::pow(x, 0.6667f) / u;
        }
        if (rise > stableRise) {
            rise = stableRise;
            xf = setup.stableDistance;
            finalRise = setup.stableFinalRise;
        }
    }

    if (setup.downwash) {
        rise = rise - setup.downwashLoss;
        finalRise = finalRise - setup.downwashLoss;
    }

    PlumeRise result;
    result.flux = setup.flux;
    result.finalRise = finalRise;
    result.distanceToFinalRise = xf;
    result.rise = rise;
    result.stackGasTemperature = setup.stackGasTemperature;
    return result;
}

}  // namespace model
