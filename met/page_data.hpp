// What kobu-met's page shows, counted from a prepared run: the wind rose,
// the stability classes by month and by hour of the day, and the mixing
// heights of every day.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "met/preparation.hpp"

namespace met {

// The wind rose's speed classes: lower bounds in m/s.
inline constexpr std::array<double, 5> roseSpeedClasses{0.0, 2.0, 4.0, 6.0, 8.0};
inline constexpr std::size_t roseSectors = 16;

struct PageData {
    // Hours by the direction the wind comes from (16 sectors of 22.5
    // degrees, the first centred on north), after the spread, and by speed
    // class; calms and hours without wind apart.
    std::array<std::array<long, roseSpeedClasses.size()>, roseSectors> rose{};
    long roseHours = 0;
    long calms = 0;
    // Hours of class 1 to 6 and missing (index 6), by month (1-12, the
    // observations' own) and by hour of the day (1-24).
    std::array<std::array<long, 7>, 12> classesByMonth{};
    std::array<std::array<long, 7>, 24> classesByHour{};
    // The lowest and highest rural mixing height of each day written, in
    // the order of the days; missing when the day has none.
    struct DayMixing {
        std::int32_t day = 0;
        std::optional<float> lowest;
        std::optional<float> highest;
    };
    std::vector<DayMixing> mixing;
};

PageData pageData(const Preparation& run);

}  // namespace met
