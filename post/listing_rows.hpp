// Helpers shared by the analyses: value lists for table rows whose length
// depends on the data, and the small pieces of arithmetic every analysis
// does the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.hpp"
#include "common/record.hpp"

namespace post {

// The values of one WRITE, collected one by one; the storage is kept from
// row to row.
class RowValues {
public:
    RowValues() { values_.reserve(48); }
    RowValues& clear() {
        values_.clear();
        return *this;
    }
    RowValues& add(std::int32_t value) {
        values_.emplace_back(value);
        return *this;
    }
    RowValues& add(float value) {
        values_.emplace_back(value);
        return *this;
    }
    RowValues& add(std::string_view value) {
        values_.emplace_back(std::in_place_type<std::string>, value);
        return *this;
    }
    std::span<const records::Value> span() const { return values_; }

private:
    std::vector<records::Value> values_;
};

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

inline bool allBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace post
