// Conversions of 32-bit reals to 32-bit integers.
#pragma once

#include <cmath>
#include <cstdint>

namespace common {

// Truncation toward zero; values beyond the 32-bit range give the nearest
// 32-bit integer instead of undefined behaviour.
inline std::int32_t truncateToInteger(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

// The integer part of value + 0.5, the rounding used for printed and stored
// integers.
inline std::int32_t roundToInteger(float value) { return truncateToInteger(value + 0.5f); }

}  // namespace common
