#include "model/physics/plume_rise.hpp"

#include <cmath>

#include "model/physics/constants.hpp"

namespace model {

namespace {

// A power of the buoyancy flux.  A negative flux (negative exit velocity)
// has no real fractional power; it rises like a flux of zero.
float fluxPower(float flux, float exponent) {
    return flux > 0.0f ? std::pow(flux, exponent) : 0.0f;
}

}  // namespace

float riseStackGasTemperature(float stackGasTemperature, float airTemperature) {
    return stackGasTemperature - airTemperature < 0.1f ? airTemperature + 0.1f : stackGasTemperature;
}

PlumeRiseHour plumeRiseHour(std::int32_t stabilityClass, float airTemperature, float vptgPlume,
                            const ModelParameters& parameters) {
    PlumeRiseHour hour;
    hour.stabilityClass = stabilityClass;
    hour.airTemperature = airTemperature;
    hour.transitional = parameters.transitionalRise == 1;
    hour.downwash = parameters.stackTipDownwash == 1;
    const bool stableClass = stabilityClass > 4;
    const float s = stableClass ? gravity * vptgPlume / airTemperature : 0.0f;
    hour.stability = s;
    if (stableClass && s > 0.0f) {
        hour.stable = true;
        hour.calmDivisor = std::pow(s, 0.375f);
        hour.rootStability = std::sqrt(s);
    }
    return hour;
}

PlumeRiseSetup plumeRiseSetup(const PlumeRiseHour& hour, float windSpeed, float exitVelocity, float diameter,
                              float stackGasTemperature) {
    const float u = windSpeed;
    const float vs = exitVelocity;
    const float d = diameter;
    const float ta = hour.airTemperature;
    float ts = stackGasTemperature;

    // A plume no warmer than the air is treated as 0.1 K warmer.
    float deltaT = ts - ta;
    if (deltaT < 0.1f) {
        ts = ta + 0.1f;
        deltaT = 0.1f;
    }

    PlumeRiseSetup setup;
    setup.windSpeed = u;
    setup.stackGasTemperature = ts;
    const float flux = quarterGravity * vs * d * d * deltaT / ts;
    setup.flux = flux;
    const float f13 = fluxPower(flux, 0.33333f);
    setup.riseCoefficient = 1.6f * f13;

    const float form1 = 34.0f * fluxPower(flux, 0.4f);
    const float form2 = 14.0f * fluxPower(flux, 0.625f);
    const float xStar = form2 < form1 ? form2 : form1;
    const float xf = 3.5f * xStar;
    setup.distanceToFinalRise = xf;
    setup.finalRise = setup.riseCoefficient * std::pow(xf, 0.66667f) / u;
    setup.transitional = hour.transitional;

    if (hour.stable) {
        setup.stable = true;
        const float s = hour.stability;
        const float calm = 5.0f * fluxPower(flux, 0.25f) / hour.calmDivisor;
        const float windy = 2.6f * f13 / std::pow(u * s, 0.3333f);
        setup.stableFinalRise = windy <= calm ? windy : calm;
        setup.stableDistance = 2.07f * u / hour.rootStability;
    }

    if (hour.downwash) {
        setup.downwash = true;
        const float excess = 1.5f - vs / u;
        const float k = 2.0f * (excess > 0.0f ? excess : 0.0f);
        setup.downwashLoss = d * (std::sqrt(8.0f * k / downwashDivisor) + k);
    }
    setup.riseBound = (std::fabs(setup.finalRise) + std::fabs(setup.downwashLoss)) * 1.001f;
    return setup;
}

PlumeRise plumeRise(std::int32_t stabilityClass, float windSpeed, float x, float exitVelocity,
                    float diameter, float stackGasTemperature, float airTemperature,
                    float vptgPlume, const ModelParameters& parameters) {
    const PlumeRiseHour hour = plumeRiseHour(stabilityClass, airTemperature, vptgPlume, parameters);
    return plumeRiseAt(plumeRiseSetup(hour, windSpeed, exitVelocity, diameter, stackGasTemperature), x);
}

float penetrationFraction(float mixingHeight, float stackHeight, float flux, float finalRise,
                          float windSpeed, float lidStability, const ModelParameters& parameters) {
    if (parameters.partialPenetration != 1) {
        // All or nothing: a final plume height equal to the lid stays below it.
        return mixingHeight < stackHeight + finalRise ? 1.0f : 0.0f;
    }

    const float dz = mixingHeight - stackHeight;
    if (dz < 1e-15f) {
        return 1.0f;  // the stack top is at or above the lid
    }

    const float dz3 = dz * dz * dz;
    const float p = (2.0f * 2.25f * flux) / (windSpeed * lidStability * 0.6f * 0.6f * dz3);
    const float q = p * (p / 4.0f - 0.03703704f);

    // r is the root of r^3 - r^2 = p - 4/27 that is at least 2/3.
    float r = 0.0f;
    if (p > 0.0f && q >= 0.0f) {
        const float a = p / 2.0f - 0.03703704f;
        const float root = std::sqrt(q);
        // a - sqrt(q) is positive in exact arithmetic; rounding can take it
        // below zero for a large p.
        float low = a - root;
        if (!(low > 0.0f)) {
            low = 0.0f;
        }
        r = std::pow(a + root, 0.333333f) + std::pow(low, 0.333333f) + 0.333333f;
    } else {
        // Also taken without flux (p of zero or less), where it gives the
        // limit 2/3; the acos argument is kept within its domain.
        float c = 13.5f * p - 1.0f;
        if (!(c >= -1.0f)) {
            c = -1.0f;
        } else if (c > 1.0f) {
            c = 1.0f;
        }
        r = 0.666666f * std::cos(0.333333f * std::acos(c)) + 0.333333f;
    }

    const float ratio = finalRise / dz;
    const float m = ratio < r ? ratio : r;
    if (m == 0.0f) {
        return 0.0f;
    }
    const float fraction = 1.5f - 1.0f / m;
    if (fraction < 0.0f) {
        return 0.0f;
    }
    if (fraction > 1.0f) {
        return 1.0f;
    }
    return fraction;
}

}  // namespace model
