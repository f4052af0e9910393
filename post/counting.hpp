// The counts of the analyses (hours, blocks, exceedances, records written),
// formed the same way by every analysis: in 32 bits, stopping at the largest
// value instead of overflowing.
#pragma once

#include <cstdint>
#include <limits>

namespace post {

// Hours covered by one block: records per block times hours per record, as
// a 32-bit real.  The product is formed exactly, so card values too large
// for a 32-bit product still give the nearest real.
inline float blockHours(std::int32_t records, std::int32_t hoursPerRecord) {
    return static_cast<float>(static_cast<std::int64_t>(records) * static_cast<std::int64_t>(hoursPerRecord));
}

// A 32-bit count that stops at its largest value instead of overflowing.
inline void countUp(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

inline std::int32_t saturatedProduct(std::int32_t a, std::int32_t b) {
    const std::int64_t product = static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b);
    if (product > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (product < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(product);
}

inline std::int32_t plusOne(std::int32_t value) {
    return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

}  // namespace post
