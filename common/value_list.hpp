// Builds the value list of a WRITE from its arguments: 32-bit integers,
// 32-bit reals, strings and logicals.  Other types (double, 64-bit integers)
// do not convert, so every value written is the 32-bit value held.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/record.hpp"

namespace records {

template <class T>
Value toValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Value(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return Value(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Value(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Value(std::string(std::string_view(value)));
    } else {
        static_assert(!sizeof(T*), "a value written must be std::int32_t, float, bool or a string");
    }
}

template <std::size_t N>
struct ValueList {
    template <class... Args>
    explicit ValueList(const Args&... args) : values{toValue(args)...} {}
    std::span<const Value> span() const { return values; }
    std::array<Value, N> values;
};

template <>
struct ValueList<0> {
    ValueList() = default;
    std::span<const Value> span() const { return {}; }
};

}  // namespace records
