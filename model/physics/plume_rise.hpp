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
