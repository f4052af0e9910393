/*
 * Draws the terrain contours of the report's maps from the elevation model named in the site file.
 * demTerrain carries the box of the maps into the model's cells, reads that window at a limited
 * size, turns the heights into metres and lets GDAL contour them, then brings the lines back into
 * the outputs' coordinates. The heights are those of the deck's contour table, or round ones where
 * the table is empty. When the model cannot be used, a note says why and nothing is returned, so
 * that the caller can fall back on the deck's terrain.
 */
#include "results/dem_terrain.hpp"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "results/kobu_results.hpp"
#include "tools/contours.hpp"
#include "tools/diagnostics.hpp"
#include "tools/gdal.hpp"
#include "tools/number_text.hpp"

namespace results {

namespace {

namespace fs = std::filesystem;

// The most cells a side of the window holds; a finer DEM is read at fewer
// cells (GDAL takes the nearest), as fine as a map of the report shows.
constexpr int mostCells = 1500;
// A whole number that a float holds exactly, so the mark written into the cells still equals this
// double when the contours are drawn.
constexpr double noData = -99999.0;

// Every caller returns nothing straight after this, which is what makes the ending added to the
// text true.
void note(std::ostream& notes, const std::string& text, const std::string& file) {
    notes << tools::diagnosticLine(programName, tools::Kind::note, text + ": the report's terrain from the deck",
                                   {file})
          << "\n";
}

std::string demPath(const Coordinates& coordinates) {
    const fs::path dem(coordinates.site->dem);
    if (dem.is_absolute()) return dem.string();
    // A relative name is tried first from the site file's folder. If nothing is there it is
    // returned unchanged, and so counts from the working directory.
    const fs::path beside = fs::path(coordinates.sitePath).parent_path() / dem;
    std::error_code error;
    if (fs::exists(beside, error)) return beside.string();
    return dem.string();
}

// Round heights over the window: multiples of 1, 2 or 5 times a power of
// ten, about ten of them.
std::vector<double> roundHeights(const std::vector<float>& metres) {
    float low = 0.0f, high = 0.0f;
    // Set at the first real height, which then replaces both starting zeros; otherwise 0 would
    // count as a height in a site lying wholly above it.
    bool any = false;
    for (float m : metres) {
        if (std::isnan(m)) continue;
        low = any ? std::min(low, m) : m;
        high = any ? std::max(high, m) : m;
        any = true;
    }
    std::vector<double> levels;
    // Flat or empty ground has no levels. It would also make the step 0, which the loop below
    // could never get past.
    if (!any || !(high > low)) return levels;
    // For heights from 103 to 287 a tenth of the range is 18.4, the step becomes 20, and the
    // levels run from 120 to 280, nine of them.
    const double step = tools::roundUp((static_cast<double>(high) - low) / 10.0, tools::oneTwoFive);
    for (double level = std::ceil(low / step) * step; level <= high; level += step)
        levels.push_back(std::round(level / step) * step);
    // Adding the step repeatedly gathers rounding errors, so each level was stored as a rounded
    // multiple of the step instead of the running sum.
    return levels;
}

}  // namespace

std::optional<DemTerrain> demTerrain(const Coordinates& coordinates, const model::Site& site, const Placement& placement,
                                     const std::vector<TerrainContour>& table, XY southWest, XY northEast,
                                     std::ostream& notes) {
    // A site that names no elevation model is an ordinary case, so this return gives no note.
    if (!coordinates.site || coordinates.site->dem.empty()) return std::nullopt;
    // Has to come before the opening: GDAL finds a file's format only among the drivers already
    // registered.
    tools::useGdal();
    DemTerrain terrain;
    terrain.path = demPath(coordinates);
    GDALDatasetUniquePtr dataset(
        GDALDataset::FromHandle(GDALOpenEx(terrain.path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr,
                                           nullptr)));
    if (!dataset || dataset->GetRasterCount() < 1) {
        note(notes, "the site file's elevation model cannot be read", terrain.path);
        return std::nullopt;
    }
    // GDAL's six numbers: the grid's corner in 0 and 3, the cell's size in 1 and 5, the rotation
    // in 2 and 4. The steps below use only the first four, so a rotated grid has to be turned
    // away.
    std::array<double, 6> transform{};
    if (dataset->GetGeoTransform(transform.data()) != CE_None || transform[2] != 0.0 || transform[4] != 0.0) {
        note(notes, "the elevation model is not a north-up grid", terrain.path);
        return std::nullopt;
    }

    // From the outputs' system to the DEM's and back: the DEM without a
    // system of its own is in the deck's (as kobu-site takes it), which in a
    // local system is the deck's metres of the source's place.
    const OGRSpatialReference* demSrs = dataset->GetSpatialRef();
    // Three cases go on from here: both have a system (two transformations), only the outputs have
    // one (the coordinates are used as they are), or neither has (the shift below). A model with a
    // system cannot be placed on a site without one.
    const bool local = coordinates.crs.isLocal();
    std::optional<tools::Transformation> toDem, toOutputs;
    if (demSrs && !local) {
        const tools::Crs demCrs(*demSrs);
        toDem = tools::Transformation::between(coordinates.crs, demCrs);
        toOutputs = tools::Transformation::between(demCrs, coordinates.crs);
        if (!toDem || !toOutputs) {
            note(notes, "PROJ has no way between the elevation model's system and the outputs'", terrain.path);
            return std::nullopt;
        }
    } else if (demSrs && local) {
        note(notes, "the elevation model has a coordinate system and the site has none", terrain.path);
        return std::nullopt;
    }
    // Added to go from the model's coordinates to the outputs', subtracted to go back. With the
    // origin at 0 and the source at 500, the shift is -500, and a model's x of 700 is drawn at
    // 200.
    const XY shift = local ? XY{placement.originX - placement.sourceX, placement.originY - placement.sourceY}
                           : XY{0.0, 0.0};

    // The box in the DEM's cells.
    std::vector<XY> corners{southWest, {northEast.x, southWest.y}, northEast, {southWest.x, northEast.y},
                            {(southWest.x + northEast.x) / 2, southWest.y}, {(southWest.x + northEast.x) / 2, northEast.y},
                            {southWest.x, (southWest.y + northEast.y) / 2}, {northEast.x, (southWest.y + northEast.y) / 2}};
    // The middles of the sides are taken along with the corners because a straight side may become
    // a curve in the other system and bulge beyond its ends.
    for (XY& p : corners) p = {p.x - shift.x, p.y - shift.y};
    if (toDem) toDem->apply(corners);
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const XY& p : corners) {
        if (!std::isfinite(p.x)) continue;
        // Columns and rows are fractions here, counted from the grid's corner. Taking the smallest
        // and largest of each works whichever way the rows run.
        const double column = (p.x - transform[0]) / transform[1];
        const double row = (p.y - transform[3]) / transform[5];
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    const int width = dataset->GetRasterXSize(), height = dataset->GetRasterYSize();
    // One cell more on each side lets the contours reach the box's edge: columns 10.3 to 20.6
    // become 9 to 22. The clamp keeps the window on the grid, so a box wholly off it shrinks to
    // nothing and is caught below.
    const int column0 = std::clamp(static_cast<int>(std::floor(left)) - 1, 0, width);
    const int column1 = std::clamp(static_cast<int>(std::ceil(right)) + 1, 0, width);
    const int row0 = std::clamp(static_cast<int>(std::floor(top)) - 1, 0, height);
    const int row1 = std::clamp(static_cast<int>(std::ceil(bottom)) + 1, 0, height);
    const int columns = column1 - column0, rows = row1 - row0;
    if (columns < 2 || rows < 2) {
        note(notes, "the elevation model does not cover the area of the maps", terrain.path);
        return std::nullopt;
    }
    // A window of 6000 by 3000 cells has a shrink of 4 and is read as 1500 by 750. The lower bound
    // of 1 keeps a small window at its own cells.
    const double shrink = std::max(1.0, static_cast<double>(std::max(columns, rows)) / mostCells);
    const int bufferColumns = std::max(2, static_cast<int>(std::lround(columns / shrink)));
    const int bufferRows = std::max(2, static_cast<int>(std::lround(rows / shrink)));

    GDALRasterBand* band = dataset->GetRasterBand(1);
    std::vector<float> metres(static_cast<std::size_t>(bufferColumns) * static_cast<std::size_t>(bufferRows));
    if (band->RasterIO(GF_Read, column0, row0, columns, rows, metres.data(), bufferColumns, bufferRows, GDT_Float32, 0,
                       0, nullptr) != CE_None) {
        note(notes, tools::withGdalMessage("the elevation model cannot be read"), terrain.path);
        return std::nullopt;
    }
    int hasNoData = 0;
    const double bandNoData = band->GetNoDataValue(&hasNoData);
    const double scale = band->GetScale(), offset = band->GetOffset();
    // Any units but "ft" count as metres.
    const double unit = coordinates.site->demUnits == "ft" ? 0.3048 : 1.0;
    for (float& m : metres) {
        if ((hasNoData != 0 && static_cast<double>(m) == bandNoData) || std::isnan(m)) {
            m = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        // The band's scale and offset come first, since they give the height in the file's units;
        // only then is it converted to metres. The missing cells were passed over above, before
        // their mark could be scaled.
        m = static_cast<float>((static_cast<double>(m) * scale + offset) * unit);
    }

    std::vector<double> levels;
    for (const TerrainContour& contour : table) levels.push_back(static_cast<double>(contour.elevationMetres));
    if (levels.empty()) levels = roundHeights(metres);
    // A copy, in which the missing cells get a number that the contouring can be told to leave
    // out.
    std::vector<float> cells = metres;
    for (float& m : cells)
        if (std::isnan(m)) m = static_cast<float>(noData);
    // The cells of the buffer are larger where the window was shrunk: the same ground is divided
    // among fewer of them, so the lines keep their true place.
    const double cellWidth = transform[1] * columns / bufferColumns, cellHeight = transform[5] * rows / bufferRows;
    const std::array<double, 6> window{transform[0] + column0 * transform[1], cellWidth, 0.0,
                                       transform[3] + row0 * transform[5], 0.0, cellHeight};
    GDALDatasetUniquePtr grid = tools::memoryGrid(bufferColumns, bufferRows, window, cells, std::nullopt);

    for (std::size_t j = 0; j < levels.size(); ++j) {
        TerrainContour contour;
        // The number follows the height's place among the levels, from 1. Levels without lines are
        // removed further down and the others keep their numbers, so there may be gaps.
        contour.number = static_cast<std::int32_t>(j + 1);
        contour.elevationMetres = static_cast<float>(levels[j]);
        contour.elevationUser = contour.elevationMetres / site.parameters.verticalScale;
        terrain.contours.push_back(std::move(contour));
    }
    for (const tools::ContourLine& line : tools::contourLines(*grid->GetRasterBand(1), levels, noData)) {
        // GDAL gives the level back as the text it was given: the nearest.
        std::size_t nearest = 0;
        for (std::size_t j = 1; j < levels.size(); ++j)
            if (std::abs(levels[j] - line.level) < std::abs(levels[nearest] - line.level)) nearest = j;
        TerrainContour& contour = terrain.contours[nearest];
        std::vector<std::vector<XY>> parts;
        tools::linesOf(line.geometry.get(), parts);
        for (std::vector<XY>& part : parts) {
            // At most one of the two steps moves a point: with a transformation the shift is zero,
            // and in a local system there is no transformation.
            if (toOutputs) toOutputs->apply(part);
            for (XY& p : part) p = {p.x + shift.x, p.y + shift.y};
            if (part.size() >= 2) contour.lines.push_back(std::move(part));
        }
    }
    // Has to come before the labels are placed, which take the first point of the first line and
    // so need every contour left to have one.
    terrain.contours.erase(std::remove_if(terrain.contours.begin(), terrain.contours.end(),
                                          [](const TerrainContour& c) { return c.lines.empty(); }),
                           terrain.contours.end());
    for (TerrainContour& contour : terrain.contours) {
        // The label goes to the northernmost point of all the contour's lines; among equals the
        // first one met stays.
        contour.labelAt = contour.lines.front().front();
        for (const std::vector<XY>& part : contour.lines)
            for (const XY& p : part)
                if (p.y > contour.labelAt.y) contour.labelAt = p;
    }
    if (terrain.contours.empty()) {
        note(notes, "the elevation model has no contour at the table's heights over the area of the maps",
             terrain.path);
        return std::nullopt;
    }
    return terrain;
}

}  // namespace results
