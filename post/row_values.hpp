// The values of a table row whose length depends on the data (the last
// group of receptors or levels), for the analyses' listings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    std::span<const common::Value> span() const { return values_; }

private:
    std::vector<common::Value> values_;
};

}  // namespace post
