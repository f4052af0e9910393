/*
 * Turns ground heights along a ray into one row of the terrain table. firstReach finds where a
 * profile first meets a contour height, and tableDistances makes those distances, in contour
 * order, into strictly rising whole hundredths of a km. TerrainCards holds such rows and counts
 * the usable part of each.
 */
#include "site/terrain_rays.hpp"

#include <algorithm>
#include <cmath>

namespace site {

// Direction 36, a wind from the north, gives -90 degrees and so a ray to the south.
Point rayDirection(int direction) {
    const double theta = (270.0 - 10.0 * direction) * (3.14159265358979323846 / 180.0);
    return {std::cos(theta), std::sin(theta)};
}

int stepsCovering(double radius, double longestStep) {
    // The small subtraction stops rounding noise from adding a step, and a radius of 0 still gives
    // 1.
    return std::max(1, static_cast<int>(std::ceil(radius / longestStep - 1e-9)));
}

std::optional<double> firstReach(const RayProfile& profile, double heightMetres) {
    std::optional<std::size_t> below;  // the last sample with data below the height
    for (std::size_t k = 0; k < profile.ground.size(); ++k) {
        const double ground = profile.ground[k];
        if (std::isnan(ground)) continue;
        if (ground < heightMetres) {
            below = k;
            continue;
        }
        const double here = static_cast<double>(k) * profile.stepMetres;
        // With nothing lower before it, this is the first sample with data, and there is nothing
        // to interpolate from.
        if (!below) return here;
        const double before = static_cast<double>(*below) * profile.stepMetres;
        // Above zero, since the earlier sample lies below the height and this one does not. Ground
        // of 300, 310 and 330 m at 100 m steps meets 320 m at 100 + 100 * 10 / 20 = 150 m.
        const double rise = ground - profile.ground[*below];
        return before + (here - before) * (heightMetres - profile.ground[*below]) / rise;
    }
    return std::nullopt;
}

std::array<std::int32_t, terrainContours> tableDistances(std::span<const std::optional<double>> firstReachMetres) {
    std::array<std::int32_t, terrainContours> row;
    row.fill(notReached);
    std::int32_t previous = 0;
    for (std::size_t j = 0; j < firstReachMetres.size() && j < row.size(); ++j) {
        if (!firstReachMetres[j]) break;
        // Metres / 10 is hundredths of a km.
        auto hundredths = static_cast<std::int32_t>(std::llround(*firstReachMetres[j] / 10.0));
        // 1002 m and 1004 m both round to 100, so the second becomes 101. The first contour is
        // exempt because it may lie at 0.
        if (j > 0) hundredths = std::max(hundredths, previous + 1);
        row[j] = hundredths;
        previous = hundredths;
    }
    return row;
}

std::int32_t TerrainCards::reached(std::size_t directionIndex) const {
    std::int32_t count = 0;
    for (const std::int32_t d : hundredths[directionIndex]) {
        // Zero is a real distance, so only a negative entry ends the count.
        if (d < 0) break;
        ++count;
    }
    return count;
}

float TerrainCards::contourHeight(std::int32_t j) const {
    return static_cast<float>(j - 1) * contourIncrement + beginningHeight;
}

}  // namespace site
