// Index of a stability class into the six-element parameter arrays.
#pragma once

#include <cstddef>
#include <cstdint>

namespace model {

// Classes 1 to 6 index elements 0 to 5.  A class outside 1 to 6 cannot come
// from the hourly file, but the EXECUTE data card is not range-tested; such a
// class is read as class 1, the same rule the built-in coefficient sets use,
// so no table is ever read outside its bounds.
inline std::size_t stabilityIndex(std::int32_t stabilityClass) {
    if (stabilityClass < 1 || stabilityClass > 6) {
        return 0;
    }
    return static_cast<std::size_t>(stabilityClass - 1);
}

}  // namespace model
