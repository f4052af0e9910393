// Briggs plume rise and the fraction of the plume that penetrates the
// mixing lid.
#pragma once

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

// Everything the rise needs from the stack and the hour, computed once: the
// rise at a distance (plumeRiseAt) then costs at most two powers.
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
    float downwashLoss = 0.0f;         // m, subtracted from both rises
    bool downwash = false;             // PR015
};

// The stack gas temperature that the rise works with: raised to ambient +
// 0.1 K when it is not at least 0.1 K warmer than the air.  Raising twice
// changes nothing more.
float riseStackGasTemperature(float stackGasTemperature, float airTemperature);

PlumeRiseSetup plumeRiseSetup(std::int32_t stabilityClass, float windSpeed, float exitVelocity, float diameter,
                              float stackGasTemperature, float airTemperature, float vptgPlume,
                              const ModelParameters& parameters);

// The rise at downwind distance x (m), with exactly the operations of
// plumeRise.
PlumeRise plumeRiseAt(const PlumeRiseSetup& setup, float x);

// Rise of the plume at downwind distance x (m).  windSpeed is the speed at
// stack top (m/s, at least 1), vptgPlume the potential temperature gradient
// used for stable rise (K/m).  Reads PR012 (transitional rise) and PR015
// (stack-tip downwash).
PlumeRise plumeRise(std::int32_t stabilityClass, float windSpeed, float x, float exitVelocity,
                    float diameter, float stackGasTemperature, float airTemperature,
                    float vptgPlume, const ModelParameters& parameters);

// Fraction (0 to 1) of the plume above the mixing lid.  lidStability is
// 9.806 * vptgAboveLid / airTemperature (1/s^2).  Reads PR009.
float penetrationFraction(float mixingHeight, float stackHeight, float flux, float finalRise,
                          float windSpeed, float lidStability, const ModelParameters& parameters);

}  // namespace model
