/*
 * Turns sun elevation, cloud cover, ceiling and wind speed into a stability class. By day
 * netRadiationIndex starts from insolationClass and lowers it for cloud; its index and the speed
 * from wholeKnots select a cell in turnerClass. An empty index must be handled before that lookup.
 */
#include "met/turner.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace met {

int insolationClass(double elevation) {
    if (elevation > 60.0) return 4;
    if (elevation > 35.0) return 3;
    if (elevation > 15.0) return 2;
    return 1;
}

std::optional<int> netRadiationIndex(bool night, double elevation, double coverTenths,
                                     std::optional<double> ceiling) {
    const bool overcast = coverTenths == 10.0;
    if (overcast) {
        if (!ceiling) return std::nullopt;
        if (*ceiling < lowCeilingM) return 0;
    }
    if (night) return coverTenths <= 4.0 ? -2 : -1;
    int index = insolationClass(elevation);
    if (coverTenths <= 5.0) return index;
    if (!ceiling) return std::nullopt;
    // Elevation 40, cover 10 and ceiling 3000 m: 3, less 1 for the ceiling, less 1 for overcast,
    // gives 1.
    if (*ceiling < lowCeilingM) index -= 2;
    else if (*ceiling < highCeilingM) index -= 1;
    if (overcast) index -= 1;
    return std::max(index, 1);
}

int wholeKnots(double speed) { return static_cast<int>(std::floor(speed / metresPerSecondPerKnot + 0.5)); }

int turnerClass(int knots, int index) {
    // Rows by speed: 0-1, 2-3, 4-5, 6, 7, 8-9, 10, 11, 12 and more knots;
    // columns by index: 4, 3, 2, 1, 0, -1, -2.
    static constexpr std::array<std::array<int, 7>, 9> key{{
        {1, 1, 2, 3, 4, 6, 7},
        {1, 2, 2, 3, 4, 6, 7},
        {1, 2, 3, 4, 4, 5, 6},
        {2, 2, 3, 4, 4, 5, 6},
        {2, 2, 3, 4, 4, 4, 5},
        {2, 3, 3, 4, 4, 4, 5},
        {3, 3, 4, 4, 4, 4, 5},
        {3, 3, 4, 4, 4, 4, 4},
        {3, 4, 4, 4, 4, 4, 4},
    }};
    static constexpr std::array<int, 12> rowOfKnots{0, 0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 7};
    const int row = knots >= 12 ? 8 : rowOfKnots[static_cast<std::size_t>(std::max(knots, 0))];
    // Index 4 is column 0 and -2 is column 6: 5 knots with index 3 reads row 2, column 1, class 2.
    return key[static_cast<std::size_t>(row)][static_cast<std::size_t>(4 - index)];
}

}  // namespace met
