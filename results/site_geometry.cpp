/*
 * Turns the model's site into points and lines in output coordinates. A Placement made by
 * placementOf carries the shift: receptors are taken relative to the source in the deck's metres
 * and then moved to the origin, while terrain points are distances from the source and start at
 * the origin directly. terrainContours reads the table contour by contour and joins neighbouring
 * directions into lines, taking each point from terrainPoint.
 */
#include "results/site_geometry.hpp"

#include <cmath>

namespace results {

Placement placementOf(const model::Site& site, double originX, double originY) {
    Placement placement;
    placement.originX = originX;
    placement.originY = originY;
    placement.sourceX = site.stacks.sourceX;
    placement.sourceY = site.stacks.sourceY;
    return placement;
}

// Point r belongs to receptor r, so callers can match points with per-receptor results by index.
std::vector<XY> receptorPoints(const model::Site& site, const Placement& placement) {
    std::vector<XY> points;
    const model::ReceptorSet& receptors = site.receptors;
    for (std::size_t r = 0; r < static_cast<std::size_t>(receptors.receptorCount); ++r)
        points.push_back(placement.of(receptors.receptorX[r], receptors.receptorY[r]));
    return points;
}

// Angles run anticlockwise from east: direction 36 gives -90 degrees, a point due south of the
// source, and direction 9 gives 180, due west.
XY terrainPoint(const Placement& placement, std::int32_t direction, float kilometres) {
    // As the model places the table's points: 1000 m to the kilometre, the
    // angle in degrees divided by 57.2958.
    const double theta = static_cast<double>(270 - 10 * direction) / 57.2958;
    const double metres = 1000.0 * static_cast<double>(kilometres);
    return {placement.originX + metres * std::cos(theta), placement.originY + metres * std::sin(theta)};
}

std::vector<TerrainContour> terrainContours(const model::Site& site, const Placement& placement) {
    std::vector<TerrainContour> contours;
    if (!site.hasTerrain) return contours;
    const model::TerrainTable& table = site.terrain;
    // The strict comparison keeps the lowest-numbered direction when several reach equally many
    // contours.
    std::int32_t labelDirection = 1;
    for (std::int32_t i = 2; i <= model::terrainDirections; ++i)
        if (table.contourCount[static_cast<std::size_t>(i - 1)] >
            table.contourCount[static_cast<std::size_t>(labelDirection - 1)])
            labelDirection = i;
    for (std::int32_t j = 1; j <= model::terrainContours; ++j) {
        TerrainContour contour;
        contour.number = j;
        // Contour 1 lies at the beginning height itself: with 100 and an increment of 50, contour
        // 3 is at 200.
        contour.elevationUser = table.beginningHeight + static_cast<float>(j - 1) * table.contourIncrement;
        contour.elevationMetres = contour.elevationUser * site.parameters.verticalScale;
        std::vector<bool> reaches(model::terrainDirections);
        for (std::int32_t i = 1; i <= model::terrainDirections; ++i) {
            reaches[static_cast<std::size_t>(i - 1)] =
                static_cast<float>(j) <= table.contourCount[static_cast<std::size_t>(i - 1)];
            if (reaches[static_cast<std::size_t>(i - 1)]) ++contour.directions;
        }
        // Contours past this check have at least one point, which the label position below relies
        // on.
        if (contour.directions == 0) continue;
        const auto point = [&](std::int32_t i) {
            return terrainPoint(placement, i,
                                table.contourDistance[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
        };
        if (contour.directions == model::terrainDirections) {
            std::vector<XY> ring;
            for (std::int32_t i = 1; i <= model::terrainDirections; ++i) ring.push_back(point(i));
            // The first point is repeated at the end, so the ring is closed in the data itself.
            ring.push_back(ring.front());
            contour.closed = true;
            contour.lines.push_back(std::move(ring));
        } else {
            // Start after a direction that does not reach the contour, so
            // that a line across 360 and 10 degrees stays one line.
            std::int32_t start = 1;
            while (reaches[static_cast<std::size_t>(start - 1)]) ++start;
            std::vector<XY> line;
            // With start = 5 the directions run 6, 7, ... 36, 1, ... 5. The round ends on the gap
            // itself, which finishes the last line.
            for (std::int32_t n = 1; n <= model::terrainDirections; ++n) {
                const std::int32_t i = (start + n - 1) % model::terrainDirections + 1;
                if (reaches[static_cast<std::size_t>(i - 1)]) {
                    line.push_back(point(i));
                } else if (!line.empty()) {
                    contour.lines.push_back(std::move(line));
                    // A moved-from vector has no specified content, so it is emptied before the
                    // next line begins.
                    line.clear();
                }
            }
            if (!line.empty()) contour.lines.push_back(std::move(line));
        }
        if (static_cast<float>(j) <= table.contourCount[static_cast<std::size_t>(labelDirection - 1)]) {
            contour.labelAt = point(labelDirection);
        } else {
            contour.labelAt = contour.lines.front().front();
            for (const std::vector<XY>& line : contour.lines)
                for (const XY& p : line)
                    if (p.y > contour.labelAt.y) contour.labelAt = p;
        }
        contours.push_back(std::move(contour));
    }
    return contours;
}

}  // namespace results
