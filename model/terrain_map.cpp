/*
 * Prints the terrain table and a character map of it. Both listings take their contour elevations
 * from contourElevations and read only the usable contours of each direction. For the map,
 * mapFrame first finds the extents from the contour points, drawMap then puts each mark into a 55
 * by 55 grid through MapFrame::cell, and writeTerrainMap prints the grid row by row with a legend
 * beside it. Points are in metres relative to the source throughout, so receptors are shifted
 * before they are placed.
 */
#include "model/terrain_map.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/layout.hpp"
#include "common/numbers.hpp"
#include "model/physics/constants.hpp"

namespace model {

namespace {

constexpr int mapSize = 55;
constexpr const char* contourLetters = "ABCDEFGHIJKLMNOPQRST";

// The elevations of contours 1 to 20 in vertical user units.
std::array<float, terrainContours> contourElevations(const TerrainTable& terrain) {
    std::array<float, terrainContours> elevation{};
    // Contour 1 lies at the beginning height itself: with a beginning height of 100 and an
    // increment of 50, contour 20 is at 100 + 19 * 50 = 1050.
    for (std::size_t j = 0; j < elevation.size(); ++j)
        elevation[j] = terrain.beginningHeight + static_cast<float>(j) * terrain.contourIncrement;
    return elevation;
}

// Usable contours of direction index k (direction k + 1).
std::size_t usableContours(const TerrainTable& terrain, std::size_t k) {
    return static_cast<std::size_t>(terrain.contourCount[k]);
}

// The point at `distance` km from the source along the downwind ray of
// direction i (10 * i degrees), in metres relative to the source.
struct Point {
    float x;
    float y;
};

Point contourPoint(std::int32_t direction, float distance) {
    const float d = 1000.0f * distance;
    // Turns the direction the wind blows from, clockwise from north, into the counterclockwise
    // angle from the x axis that it blows towards. Direction 9 (90 degrees, an east wind) gives
    // 180, a point to the west; direction 36 gives -90, a point to the south.
    const float theta = static_cast<float>(270 - 10 * direction) / degreesPerRadian;
    return {d * std::cos(theta), d * std::sin(theta)};
}

// The frame of the map: its extents and scales, and the cell of a point.
struct MapFrame {
    // The extents start at zero and are only ever widened, which is what keeps the source inside
    // the map.
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
    float sx = 0.1f;
    float sy = 0.1f;

    // Column and row (1 to 55, row 1 at the top) of a point, or nothing when
    // it falls outside the map.
    std::optional<std::array<std::size_t, 2>> cell(Point point) const {
        // Spreads the extent over 54 steps between 55 cell centres; the 1.5 is 1 for counting from
        // 1 plus 0.5 for rounding. With xMin = -1000 and sx = 3000, x = 500 gives 0.5 * 54 + 1.5 =
        // 28.5, column 28. The far edge gives 55.5, still column 55.
        const std::int32_t column = common::truncateToInteger((point.x - xMin) / sx * 54.0f + 1.5f);
        const std::int32_t fromBottom = common::truncateToInteger((point.y - yMin) / sy * 54.0f + 1.5f);
        if (column < 1 || column > mapSize || fromBottom < 1 || fromBottom > mapSize) return std::nullopt;
        // Rows are printed from the top while y grows upwards, so the count is turned over: 55
        // from the bottom becomes row 1.
        return std::array<std::size_t, 2>{static_cast<std::size_t>(column),
                                          static_cast<std::size_t>(56 - fromBottom)};
    }
};

// The extents reach the farthest usable contour of every direction and
// always hold the source at 0, 0.
MapFrame mapFrame(const TerrainTable& terrain) {
    MapFrame frame;
    for (std::int32_t i = 1; i <= terrainDirections; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const std::size_t count = usableContours(terrain, k);
        // Without this skip, count - 1 would wrap round to a huge index. The last usable contour
        // is the farthest because readTerrain accepts only increasing distances.
        if (count == 0) continue;
        const Point far = contourPoint(i, terrain.contourDistance[k][count - 1]);
        if (far.x > frame.xMax) frame.xMax = far.x;
        if (far.y > frame.yMax) frame.yMax = far.y;
        if (far.x < frame.xMin) frame.xMin = far.x;
        if (far.y < frame.yMin) frame.yMin = far.y;
    }
    const float width = frame.xMax - frame.xMin;
    const float height = frame.yMax - frame.yMin;
    // The floor of 0.1 m keeps cell from dividing by zero when no contour spans an axis. Each axis
    // has its own scale, so distances across and down the map are not comparable.
    frame.sx = width > 0.1f ? width : 0.1f;
    frame.sy = height > 0.1f ? height : 0.1f;
    return frame;
}

using TerrainMap = std::array<std::array<char, mapSize>, mapSize>;  // [row - 1][column - 1]

void put(TerrainMap& map, const MapFrame& frame, Point point, char mark) {
    // Marks outside the frame are dropped without a message. This matters for receptors, which do
    // not widen the extents.
    if (const auto at = frame.cell(point)) map[(*at)[1] - 1][(*at)[0] - 1] = mark;
}

// The source, then the contours (the last direction and the farthest
// contour overwrite), then the receptors over everything.
TerrainMap drawMap(const MapFrame& frame, const TerrainTable& terrain, const StackSet& stacks,
                   const ReceptorSet& receptors) {
    TerrainMap map;
    // The array has no initial values, so each cell must be blanked before marks are placed.
    for (auto& row : map) row.fill(' ');
    put(map, frame, {0.0f, 0.0f}, '+');
    for (std::int32_t i = 1; i <= terrainDirections; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const std::size_t count = usableContours(terrain, k);
        for (std::size_t j = 0; j < count; ++j)
            put(map, frame, contourPoint(i, terrain.contourDistance[k][j]), contourLetters[j]);
    }
    for (std::int32_t r = 0; r < receptors.receptorCount; ++r) {
        const auto k = static_cast<std::size_t>(r);
        // Receptor and source coordinates share one origin; the difference puts the receptor on
        // the same footing as the contour points.
        put(map, frame, {receptors.receptorX[k] - stacks.sourceX, receptors.receptorY[k] - stacks.sourceY}, '*');
    }
    return map;
}

}  // namespace

void writeTerrainTable(common::Listing& listing, const TerrainTable& terrain) {
    const std::array<float, terrainContours> elevation = contourElevations(terrain);
    // One element more than the contours, for the direction that leads each table row; the heading
    // uses only the first 20.
    std::array<common::Value, terrainContours + 1> values;
    for (std::size_t j = 0; j < elevation.size(); ++j) values[j] = elevation[j];
    listing.write(
        R"~(/, /, 10X, "TERRAIN INFORMATION:", /, /, /, 18X, "TABLE OF ", "DISTANCES (KM) FROM THE SOURCE TO ELEVATION CONTOURS AS A ", "FUNCTION OF WIND DIRECTION", /, /, /, 60X, "ELEVATION IN USER UNITS:", /, /, " WIND DIR.  ", 20F6.0, /)~"_layout,
        std::span<const common::Value>(values.data(), terrainContours));

    static constexpr common::CompiledLayout line = R"~(3X, I3, 6X, 20F6.2)~"_layout;
    for (std::size_t i = 0; i < terrainDirections; ++i) {
        const std::size_t count = usableContours(terrain, i);
        values[0] = static_cast<std::int32_t>(10 * (i + 1));
        for (std::size_t j = 0; j < count; ++j) values[1 + j] = terrain.contourDistance[i][j];
        // The span covers the direction and this row's usable distances only. Elements beyond it
        // still hold elevations or distances from earlier rows: with 3 usable contours, 4 values
        // are passed.
        listing.write(line, std::span<const common::Value>(values.data(), 1 + count));
    }
}

void writeTerrainMap(common::Listing& listing, const TerrainTable& terrain, const StackSet& stacks,
                     const ReceptorSet& receptors) {
    const std::array<float, terrainContours> elevation = contourElevations(terrain);
    const MapFrame frame = mapFrame(terrain);
    const TerrainMap map = drawMap(frame, terrain, stacks, receptors);

    // The map page carries no model page header but counts as a page.
    listing.countPageWithoutHeader();
    // These are the extents as found, before the 0.1 m floor that applies to the scales only.
    listing.write(
        R"~("1", "  MAP OF USER-SPECIFIED TERRAIN:  LETTERS (SOME ", "OVERWRITTEN) DENOTE ELEVATIONS (SEE TABLE); ", """", "+", """", " = SOURCE;", " ", """", "*", """", " = A RECEPTOR POINT", /, 6X, "DISTANCES FROM SOURCE ", "(0,0):  XMIN = ", F9.2, " M,     XMAX = ", F9.2, " M,     YMIN = ", F9.2, " M,     ", "YMAX = ", F9.2, " M")~"_layout,
        frame.xMin, frame.xMax, frame.yMin, frame.yMax);

    static constexpr common::CompiledLayout plainRow = R"~(6X, 55(A1, 1X))~"_layout;
    static constexpr common::CompiledLayout contourRow = R"~(6X, 55(A1, 1X), "   CONTOUR")~"_layout;
    static constexpr common::CompiledLayout codesRow = R"~(6X, 55(A1, 1X), "   CODES")~"_layout;
    static constexpr common::CompiledLayout legendRow = R"~(6X, 55(A1, 1X), 2X, A1, 1X, F8.2)~"_layout;
    // The 55 cells of a row, then two places for the letter and elevation of a legend row.
    std::array<common::Value, mapSize + 2> values;
    for (std::size_t r = 1; r <= mapSize; ++r) {
        for (std::size_t c = 0; c < mapSize; ++c) values[c] = std::string(1, map[r - 1][c]);
        std::size_t count = mapSize;
        const common::CompiledLayout* layout = &plainRow;
        if (r == 11) {
            layout = &contourRow;
        } else if (r == 12) {
            // Rows 11 and 12 carry the two-line legend heading, and row 13 is left plain below it.
            layout = &codesRow;
        } else if (r >= 14 && r <= 33) {
            layout = &legendRow;
            // Rows 14 to 33 are exactly 20, one per contour: row 14 gives index 0, letter A, and
            // row 33 gives index 19, letter T. A change in the number of contours must change this
            // range and the letters with it.
            values[mapSize] = std::string(1, contourLetters[r - 14]);
            values[mapSize + 1] = elevation[r - 14];
            count = mapSize + 2;
        }
        listing.write(*layout, std::span<const common::Value>(values.data(), count));
    }
}

}  // namespace model
