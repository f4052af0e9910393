// The vertical distribution of a plume between the ground and a mixing lid,
// and the plume and lid heights over a point of the terrain: shared by the
// terrain adjustment and the partial reflection.
#pragma once

#include <cmath>
#include <limits>

#include "model/physics/constants.hpp"

namespace model {

// The vertical factor under a lid at or below the ground.
inline constexpr float unboundedFactor = std::numeric_limits<float>::infinity();

// Ground-level vertical distribution factor (1/m) of a plume at height h
// under a lid at height lid with vertical spread s: multiple reflections
// between ground and lid.  A spread of 0 gives 0 whatever the lid; otherwise
// a lid of zero or less gives +infinity, the limit as the lid shrinks to
// zero, which callers must not let escape.
inline float verticalFactor(float h, float lid, float s);

// numerator / (sqrt(2 pi) * s), the unreflected centreline factor for a
// numerator of 1, or 0 for a spread of 0 (or one so small that the quotient
// overflows).
inline float unreflectedFactor(float numerator, float s);

// Plume height over a point of height h (m above stack base) for a plume at
// plumeHeight with critical height hcrit and path coefficient c.  With
// belowCriticalRule the fourth rule applies: a point below HCRIT sees the
// plume at its own height.
inline float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
                                 bool belowCriticalRule);

// Lid height over a point of height h under a mixing lid at mixingHeight.
inline float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c);

// ---------------------------------------------------------------------------
// Evaluated for every stack and receptor, and many times for each with
// partial reflection: inline.

namespace vertical_factor_detail {

// Sum of the ground term and its images at 2L -+ h and 4L -+ h, relative
// to the direct term; each further image is added only while the previous
// one still counts.
inline float imageSum(float t, float q) {
    float v = 1.0f;
    const float a1 = 2.0f * (1.0f - t) / q;
    if (a1 >= negligibleExponent) {
        return v;
    }
    if (a1 < 0.0512f) {
        v = v + (1.0f - a1);
    } else {
        v = v + std::exp(-a1);
    }
    const float a2 = 2.0f * (1.0f + t) / q;
    if (a2 >= negligibleExponent) {
        return v;
    }
    v = v + std::exp(-a2);
    const float a3 = 4.0f * (2.0f - t) / q;
    if (a3 >= negligibleExponent) {
        return v;
    }
    v = v + std::exp(-a3);
    const float a4 = 4.0f * (2.0f + t) / q;
    if (a4 < negligibleExponent) {
        v = v + std::exp(-a4);
    }
    return v;
}

}  // namespace vertical_factor_detail

inline float unreflectedFactor(float numerator, float s) {
    const float denominator = sqrtTwoPi * s;
    if (denominator == 0.0f) {
        return 0.0f;
    }
    const float value = numerator / denominator;
    return std::isfinite(value) ? value : 0.0f;
}

inline float verticalFactor(float h, float lid, float s) {
    if (s == 0.0f) {
        return 0.0f;
    }
    if (lid <= 0.0f) {
        return unboundedFactor;
    }
    const float ratio = s / lid;
    const float q = ratio * ratio;
    if (q == 0.0f) {
        return 0.0f;  // a spread negligible against the lid counts as none
    }
    const float t = h / lid;
    float v = 0.0f;
    if (q < 0.6f) {
        // Far enough from the plume the factor is 0 whatever its images
        // add, so they are summed only when they can count.
        const float e = -0.5f * (t * t) / q;
        if (e < -90.0f) {
            v = 0.0f;
        } else {
            // 0.797885 = 2 / sqrt(2 pi)
            v = vertical_factor_detail::imageSum(t, q) * std::exp(e) * 0.797885f / s;
        }
    } else {
        // The same distribution as a Fourier series, for spreads comparable
        // to the lid; it tends to the well-mixed 1 / L.
        v = 1.0f;
        const float b1 = q * halfPiSquared;
        if (b1 < negligibleExponent) {
            v = v + 2.0f * std::cos(pi * t) * std::exp(-b1);
            const float b2 = q * twoPiSquared;
            if (b2 < negligibleExponent) {
                v = v + 2.0f * std::cos(twoPi * t) * std::exp(-b2);
            }
        }
        v = v / lid;
    }
    if (v < 1e-30f) {
        v = 0.0f;
    }
    return v;
}

inline float plumeHeightOverPoint(float plumeHeight, float h, float hcrit, float c,
                                 bool belowCriticalRule) {
    // Heights count from HCRIT; the plume follows the terrain by the share
    // 1 - C of its rise above HCRIT.
    const float a = plumeHeight - hcrit;
    float hc = c * a;
    if (h < plumeHeight) {
        hc = a - (1.0f - c) * (h - hcrit);
    }
    if (c < 1e-5f && plumeHeight < h) {
        hc = plumeHeight - h;
    }
    if (belowCriticalRule && h - hcrit < 0.0f) {
        hc = plumeHeight - h;
    }
    return hc;
}

inline float lidHeightOverPoint(float mixingHeight, float h, float hcrit, float c) {
    float lid = c * (mixingHeight - hcrit);
    if (h < mixingHeight) {
        lid = (mixingHeight - hcrit) - (1.0f - c) * (h - hcrit);
    }
    return lid;
}

}  // namespace model
