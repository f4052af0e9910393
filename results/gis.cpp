/*
 * Turns receptor values into grids, isopleths and GIS files through GDAL. gridOver chooses the
 * extent, interpolate fills it from the receptors, and drawIsopleths contours the grid into lines
 * and, on request, bands. A LayerSet collects its vector layers in one dataset in memory, from
 * which the GeoPackage and GeoJSON writers copy, so layers must be added before writing. clipTo
 * must precede drawIsopleths to have an effect. Drawing leaves the shared dataset alone;
 * addIsopleths then stores what was drawn.
 */
#include "results/gis.hpp"

#include <cpl_conv.h>
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <gdalgrid.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/contours.hpp"
#include "tools/gdal.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

const char* const localName = "KOBU site: metres east and north of the source";

// The zero sizes and the unknown type ask for a dataset without raster bands. An empty path stands
// for a dataset in memory, which the error message takes into account.
GDALDatasetUniquePtr createVector(const char* driverName, const std::string& path, char** options = nullptr) {
    GDALDatasetUniquePtr dataset(tools::gdalDriver(driverName).Create(path.c_str(), 0, 0, 0, GDT_Unknown, options));
    if (!dataset) throw tools::GdalError("cannot create " + (path.empty() ? std::string("a layer in memory") : path));
    return dataset;
}

// Closes a dataset written, which writes what it still holds; a failure
// there is reported as GDAL's last error.
void closeChecked(GDALDatasetUniquePtr dataset, const std::string& path) {
    // Clears any older error first, or it would be taken for a failure of this close. Destroying
    // the dataset returns no status, so the last error is the only sign; warnings do not count.
    // The dataset is taken by value, which leaves the caller no handle to a closed file.
    CPLErrorReset();
    dataset.reset();
    if (CPLGetLastErrorType() >= CE_Failure) throw tools::GdalError("cannot complete " + path);
}

// The error code keeps remove from throwing; a file that does not exist is the ordinary case.
void removeExisting(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// A grid as a raster band in memory, for the contouring and the GeoTIFF.
GDALDatasetUniquePtr memoryRaster(const Grid& grid, const OGRSpatialReference* srs) {
    // The origin is the north-west corner and the step in y is negative, so the first row of cells
    // is the northernmost. The two zeros mean no rotation.
    return tools::memoryGrid(grid.extent.columns, grid.extent.rows,
                             {grid.extent.west, grid.extent.cell, 0.0, grid.extent.north, 0.0, -grid.extent.cell},
                             grid.cells, Grid::noData, srs);
}

using tools::linesOf;
using tools::pointsOf;

// Appends each polygon as a list of rings, the outer one first and its holes after it. Clipping
// can return a mixed collection where an area only touches the hull, so collections are searched
// in turn and points and lines are dropped.
void polygonsOf(const OGRGeometry* geometry, std::vector<std::vector<std::vector<XY>>>& polygons) {
    if (!geometry) return;
    const auto add = [&polygons](const OGRPolygon& polygon) {
        std::vector<std::vector<XY>> rings;
        for (const OGRLinearRing* ring : polygon) rings.push_back(pointsOf(*ring));
        if (!rings.empty()) polygons.push_back(std::move(rings));
    };
    // Flattening strips the Z and M variants of a type, so those polygons match the same cases.
    switch (wkbFlatten(geometry->getGeometryType())) {
        case wkbPolygon: add(*geometry->toPolygon()); break;
        case wkbMultiPolygon:
            for (const OGRPolygon* polygon : *geometry->toMultiPolygon()) add(*polygon);
            break;
        case wkbGeometryCollection:
            for (const OGRGeometry* part : *geometry->toGeometryCollection()) polygonsOf(part, polygons);
            break;
        default: break;
    }
}

// Metres to the centimetre, as the tables give coordinates.
double toTheCentimetre(double metres) { return std::round(metres * 100.0) / 100.0; }

// Writes the levels as GDAL's option wants them, separated by commas: 0.5, 1 and 10 become
// "0.5,1,10". Nine significant digits are enough to tell any two 32-bit values apart.
std::string levelList(const std::vector<double>& levels) {
    std::string text;
    for (double level : levels) text += fmt::format("{}{:.9g}", text.empty() ? "" : ",", level);
    return text;
}

}  // namespace

tools::Crs localCrs() { return tools::Crs::local(localName); }

// Accepts a code only if it passes three tests in turn, and sets `why` at the one that fails.
// Coordinates are used as metres throughout, so a system in degrees or feet would give wrong
// distances.
std::optional<tools::Crs> projectedCrs(std::int32_t code, std::string& why) {
    std::optional<tools::Crs> crs = tools::Crs::fromEpsg(code);
    if (!crs) {
        why = "GDAL does not know EPSG:" + std::to_string(code);
        return std::nullopt;
    }
    if (!crs->isProjected()) {
        why = "EPSG:" + std::to_string(code) + " is not a projected system: the site needs one in metres";
        return std::nullopt;
    }
    // The tolerance absorbs rounding in the unit's factor only; a foot, at about 0.3048, is far
    // outside it.
    if (std::abs(crs->linearUnitMetres() - 1.0) > 1e-12) {
        why = "EPSG:" + std::to_string(code) + " is not in metres";
        return std::nullopt;
    }
    return crs;
}

std::string crsDescription(const tools::Crs& crs) {
    if (crs.isLocal()) return "a local engineering system (metres east and north of the source)";
    if (!crs.epsgCode()) return crs.nameWithCode();
    // GetName can return null, and then the code stands alone.
    const char* name = crs.reference().GetName();
    return "EPSG:" + std::to_string(*crs.epsgCode()) + (name ? " (" + std::string(name) + ")" : std::string());
}

// Tells whether the points span a triangle at least, by the type and area of their convex hull:
// points on one line give a line, and coinciding points give a point.
bool enclosesArea(const std::vector<XY>& points) {
    tools::useGdal();
    if (points.size() < 3) return false;
    // Without GEOS there is no hull to judge by, so the points are let through; interpolate still
    // throws if GDAL cannot use them.
    if (!OGRGeometryFactory::haveGEOS()) return true;
    OGRMultiPoint all;
    for (const XY& p : points) {
        OGRPoint point(p.x, p.y);
        all.addGeometry(&point);
    }
    const std::unique_ptr<OGRGeometry> hull(all.ConvexHull());
    return hull && wkbFlatten(hull->getGeometryType()) == wkbPolygon && hull->toPolygon()->get_Area() > 0.0;
}

// Chooses square cells and an extent with a margin around the points. With no points, or points
// without width or height, it returns the GridSpec as default-constructed, which the caller has to
// check for.
GridSpec gridOver(const std::vector<XY>& points) {
    GridSpec extent;
    if (points.empty()) return extent;
    double west = points.front().x, east = west, south = points.front().y, north = south;
    for (const XY& p : points) {
        west = std::min(west, p.x);
        east = std::max(east, p.x);
        south = std::min(south, p.y);
        north = std::max(north, p.y);
    }
    const double side = std::max(east - west, north - south);
    // Written as negations so that a NaN extent is refused too, and before the division into
    // cells.
    if (!(east > west) || !(north > south)) return extent;
    // The cell aims at 200 along the longer side: 20000 m asks for 100 m. The shorter side gets
    // fewer cells of the same size.
    const double cell = tools::roundDown(side / 200.0, tools::oneTwoTwoFiveFive);
    extent.cell = cell;
    // One cell more on every side: the receptors' outline then lies inside
    // the grid, where the contouring has cells on both sides of it.
    extent.west = std::floor(west / cell) * cell - cell;
    // West and north are snapped to multiples of the cell, west downwards and north upwards, so
    // the grid's lines fall on round coordinates.
    extent.north = std::ceil(north / cell) * cell + cell;
    // The small subtraction keeps rounding noise from adding a column. With a cell of 100 and
    // points from -10000 to 10000, west is -10100 and the count is 20200 / 100 = 202: the 200
    // cells between the points and one on each side.
    extent.columns = static_cast<std::int32_t>(std::ceil((east + cell - extent.west) / cell - 1e-9));
    extent.rows = static_cast<std::int32_t>(std::ceil((extent.north - (south - cell)) / cell - 1e-9));
    return extent;
}

// Interpolates linearly within the triangles between receptors. Points and values are parallel and
// must be equally long, as only the number of points is passed to GDAL. The thread setting ends
// with the call and gives way to a GDAL_NUM_THREADS already set.
Grid interpolate(const std::vector<XY>& points, const std::vector<double>& values, const GridSpec& extent,
                 Outside outside) {
    tools::useGdal();
    Grid grid;
    grid.extent = extent;
    // Both factors are widened before multiplying, so a large grid cannot overflow 32 bits.
    grid.cells.assign(static_cast<std::size_t>(extent.columns) * static_cast<std::size_t>(extent.rows), Grid::noData);
    if (points.size() < 3) throw TriangulationFailure("a grid needs at least three receptors");
    std::vector<double> x, y;
    for (const XY& p : points) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    // One thread for the grid: the maps are made side by side already, and
    // GDAL would start a thread per processor for each of them.
    const CPLConfigOptionSetter oneThread("GDAL_NUM_THREADS", "1", true);
    GDALGridLinearOptions options{};
    // GDAL reads the size to know which layout of the structure it has been given.
    options.nSizeOfStructure = sizeof options;
    // Outside the triangulation: no data, or the nearest point at any distance.
    options.dfRadius = outside == Outside::noData ? 0.0 : -1.0;
    options.dfNoDataValue = Grid::noData;
    // Cleared so that a message left by an earlier call is not attached to a failure of this one.
    CPLErrorReset();
    // The grid from its north edge down: GDAL steps from the first y given
    // to the second.
    const CPLErr status = GDALGridCreate(GGA_Linear, &options, static_cast<GUInt32>(points.size()), x.data(), y.data(),
                                         values.data(), extent.west, extent.west + extent.cell * extent.columns, extent.north,
                                         extent.north - extent.cell * extent.rows, static_cast<GUInt32>(extent.columns),
                                         static_cast<GUInt32>(extent.rows), GDT_Float32, grid.cells.data(), nullptr,
                                         nullptr);
    // Thrown as TriangulationFailure rather than GdalError, so a caller can tell receptors that
    // allow no grid from other GDAL trouble.
    if (status != CE_None)
        throw TriangulationFailure(
            tools::withGdalMessage("GDAL cannot interpolate the receptors' values (do they all lie on one line?)"));
    return grid;
}

// The state that the add, draw and write methods share.
struct LayerSet::Impl {
    explicit Impl(const tools::Crs& c) : crs(c), memory(createVector("Memory", "")) {}
    tools::Crs crs;
    GDALDatasetUniquePtr memory;
    // The layers in the order they were made, which is also their order in the GeoPackage.
    std::vector<std::string> names;
    // The hull that isopleths are cut to; null means no clipping.
    std::unique_ptr<OGRGeometry> clip;

    // The geometry clipped to the hull, or nothing when nothing is left.
    std::unique_ptr<OGRGeometry> clipped(const OGRGeometry* geometry) const {
        if (!geometry) return nullptr;
        // Cloned so that the caller owns the result in both cases, while the argument remains with
        // its feature or line.
        if (!clip) return std::unique_ptr<OGRGeometry>(geometry->clone());
        // A null result and an empty one are treated alike, as nothing left.
        std::unique_ptr<OGRGeometry> part(geometry->Intersection(clip.get()));
        if (!part || part->IsEmpty()) return nullptr;
        return part;
    }

    // Every layer is made here, so each shares the set's coordinate system and is listed for
    // writing. The name is recorded only once the layer exists. The cast merely meets the
    // parameter's type.
    OGRLayer* create(const std::string& name, OGRwkbGeometryType type) {
        OGRLayer* layer = memory->CreateLayer(name.c_str(), const_cast<OGRSpatialReference*>(&crs.reference()), type, nullptr);
        if (!layer) throw tools::GdalError("cannot make the layer " + name);
        names.push_back(name);
        return layer;
    }
};

LayerSet::LayerSet(const tools::Crs& crs) : impl_(std::make_unique<Impl>(crs)) {}
// Defined here, where Impl is complete, as the unique_ptr needs that to delete it.
LayerSet::~LayerSet() = default;

// Sets the hull of the points as the clip for later drawIsopleths calls; layers of receptors,
// stacks and terrain are not clipped. When it returns false, the clip stays as it was.
bool LayerSet::clipTo(const std::vector<XY>& points) {
    if (!OGRGeometryFactory::haveGEOS()) return false;
    OGRMultiPoint all;
    for (const XY& p : points) {
        OGRPoint point(p.x, p.y);
        all.addGeometry(&point);
    }
    std::unique_ptr<OGRGeometry> hull(all.ConvexHull());
    // Points on one line have a line as their hull, and clipping to it would leave no areas.
    if (!hull || wkbFlatten(hull->getGeometryType()) != wkbPolygon) return false;
    impl_->clip = std::move(hull);
    return true;
}

// Table rows and points are parallel: row r is placed at points[r], so there must be a point for
// each row. The layer's name is the one writeReceptorsGeoJson looks up.
void LayerSet::addReceptors(const Table& table, const std::vector<XY>& points) {
    OGRLayer* layer = impl_->create("receptors", wkbPoint);
    for (const Column& column : table.columns) {
        // Kinds other than integer and text become real fields.
        OGRFieldType type = OFTReal;
        if (column.kind == ColumnKind::integer) type = OFTInteger;
        if (column.kind == ColumnKind::text) type = OFTString;
        tools::addField(*layer, column.name.c_str(), type);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        OGRFeature feature(layer->GetLayerDefn());
        const std::vector<Cell>& row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Fields were added in column order, so a cell's position in its row is its field
            // number.
            const int field = static_cast<int>(c);
            if (const auto* i = std::get_if<std::int32_t>(&row[c])) feature.SetField(field, *i);
            else if (const auto* f = std::get_if<float>(&row[c])) feature.SetField(field, decimalValue(*f));
            else if (const auto* d = std::get_if<double>(&row[c])) feature.SetField(field, toTheCentimetre(*d));
            else if (const auto* s = std::get_if<std::string>(&row[c]))
                feature.SetField(field, tools::displayText(*s).c_str());
            else if (const auto* w = std::get_if<WideReal>(&row[c])) feature.SetField(field, w->value);
            else feature.SetFieldNull(field);
        }
        // Where its x and y say: the deck's coordinates in 32 bits carry
        // noise below the centimetre (8.152 km is 8152.00049 m).
        OGRPoint point(toTheCentimetre(points[r].x), toTheCentimetre(points[r].y));
        feature.SetGeometry(&point);
        tools::addFeature(*layer, feature);
    }
}

// One point feature per stack, all at the placement's source and with the same base elevation, as
// the site holds one for them all.
void LayerSet::addStacks(const model::Site& site, const Placement& placement) {
    OGRLayer* layer = impl_->create("stacks", wkbPoint);
    tools::addField(*layer, "stack", OFTInteger);
    tools::addField(*layer, "code", OFTString);
    tools::addField(*layer, "height_m", OFTReal);
    tools::addField(*layer, "diameter_m", OFTReal);
    tools::addField(*layer, "exit_velocity_ms", OFTReal);
    tools::addField(*layer, "gas_temperature_k", OFTReal);
    tools::addField(*layer, "emission_gs", OFTReal);
    tools::addField(*layer, "base_elevation_m", OFTReal);
    const model::StackSet& stacks = site.stacks;
    for (std::size_t s = 0; s < static_cast<std::size_t>(stacks.stackCount); ++s) {
        OGRFeature feature(layer->GetLayerDefn());
        const std::string code = tools::displayText(stackCode(site, s));
        // Fields are set by number and must follow the order in which they were added above.
        // Stacks are numbered from 1 here, from 0 in the arrays.
        feature.SetField(0, static_cast<int>(s + 1));
        feature.SetField(1, code.c_str());
        feature.SetField(2, decimalValue(stacks.stackHeight[s]));
        feature.SetField(3, decimalValue(stacks.diameter[s]));
        feature.SetField(4, decimalValue(stacks.exitVelocity[s]));
        feature.SetField(5, decimalValue(stacks.stackTemperature[s]));
        feature.SetField(6, decimalValue(stacks.emissionRate[s]));
        feature.SetField(7, decimalValue(stacks.baseElevation));
        OGRPoint point(placement.source().x, placement.source().y);
        feature.SetGeometry(&point);
        tools::addFeature(*layer, feature);
    }
}

// Each contour becomes one feature with all its parts, so its attributes are not repeated for
// every part.
void LayerSet::addTerrain(const std::vector<TerrainContour>& contours) {
    OGRLayer* layer = impl_->create("terrain", wkbMultiLineString);
    tools::addField(*layer, "contour", OFTInteger);
    tools::addField(*layer, "elevation_user", OFTReal);
    tools::addField(*layer, "elevation_m", OFTReal);
    tools::addField(*layer, "directions", OFTInteger);
    tools::addField(*layer, "closed", OFTInteger);
    for (const TerrainContour& contour : contours) {
        OGRMultiLineString lines;
        for (const std::vector<XY>& part : contour.lines) {
            // A single point makes no line. A contour left without lines is skipped below, but the
            // others keep their own numbers.
            if (part.size() < 2) continue;
            OGRLineString line;
            for (const XY& p : part) line.addPoint(p.x, p.y);
            lines.addGeometry(&line);
        }
        if (lines.IsEmpty()) continue;
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(0, contour.number);
        feature.SetField(1, decimalValue(contour.elevationUser));
        feature.SetField(2, decimalValue(contour.elevationMetres));
        feature.SetField(3, contour.directions);
        feature.SetField(4, contour.closed ? 1 : 0);
        feature.SetGeometry(&lines);
        tools::addFeature(*layer, feature);
    }
}

// Contours a grid without changing the set: the raster and the scratch layer belong to the call.
// The lines come back twice, gathered by level for drawing and as separate features for
// addIsopleths.
DrawnIsopleths LayerSet::drawIsopleths(const std::string& id, const Grid& grid, const std::vector<double>& levels,
                                       bool bands) const {
    DrawnIsopleths drawn;
    Isopleths& result = drawn.isopleths;
    // No levels (a map without a value above 0): nothing to draw.
    if (levels.empty()) return drawn;
    // The contours need no coordinate system: the grid's own is left out, so
    // that maps drawn at once share nothing but what they read.
    GDALDatasetUniquePtr raster = memoryRaster(grid, nullptr);
    GDALRasterBand* band = raster->GetRasterBand(1);
    // Used for the bands, which thus have the same levels as the lines.
    const std::string fixed = "FIXED_LEVELS=" + levelList(levels);
    const std::string noData = fmt::format("NODATA={:.9g}", static_cast<double>(Grid::noData));
    for (const tools::ContourLine& line : tools::contourLines(*band, levels, Grid::noData)) {
        std::unique_ptr<OGRGeometry> geometry = impl_->clipped(line.geometry.get());
        // The line lies wholly outside the hull, or had no geometry.
        if (!geometry) continue;
        std::vector<std::vector<XY>> parts;
        linesOf(geometry.get(), parts);
        // Clipping can leave parts with fewer than two points, which cannot be drawn.
        parts.erase(std::remove_if(parts.begin(), parts.end(), [](const auto& part) { return part.size() < 2; }),
                    parts.end());
        if (parts.empty()) continue;
        const double level = line.level;
        // Levels are compared exactly, so only lines with the identical level value are gathered
        // into one Isoline.
        auto at = std::find_if(result.lines.begin(), result.lines.end(),
                               [level](const Isoline& isoline) { return isoline.level == level; });
        if (at == result.lines.end()) {
            result.lines.push_back({level, {}});
            // Found again after push_back, which may have moved the elements.
            at = result.lines.end() - 1;
        }
        // Copied before the next statement moves the parts away; the order of the two matters.
        at->lines.insert(at->lines.end(), parts.begin(), parts.end());
        drawn.features.push_back({level, std::move(parts)});
    }
    std::sort(result.lines.begin(), result.lines.end(),
              [](const Isoline& a, const Isoline& b) { return a.level < b.level; });

    if (bands) {
        // A separate dataset, so the bands never appear among the layers written to files.
        GDALDatasetUniquePtr scratch = createVector("Memory", "");
        OGRLayer* areas = scratch->CreateLayer("bands", nullptr, wkbMultiPolygon, nullptr);
        if (!areas) throw tools::GdalError("cannot make a layer in memory");
        tools::addField(*areas, "id", OFTInteger);
        tools::addField(*areas, "low", OFTReal);
        tools::addField(*areas, "high", OFTReal);
        // The field numbers in the options must match the order of the three fields above. With
        // POLYGONIZE, GDAL makes areas with a low and a high bound instead of lines. The array
        // only points into `fixed` and `noData`, which must outlive the call.
        const char* options[] = {fixed.c_str(), noData.c_str(), "ID_FIELD=0", "ELEV_FIELD_MIN=1", "ELEV_FIELD_MAX=2",
                                 "POLYGONIZE=YES", nullptr};
        CPLErrorReset();
        if (GDALContourGenerateEx(GDALRasterBand::ToHandle(band), OGRLayer::ToHandle(areas), options, nullptr,
                                  nullptr) != CE_None)
            throw tools::GdalError("GDAL cannot draw the areas between the isopleths of " + id);
        areas->ResetReading();
        for (auto& feature : *areas) {
            Band area;
            area.low = feature->GetFieldAsDouble(1);
            area.high = feature->GetFieldAsDouble(2);
            const std::unique_ptr<OGRGeometry> geometry = impl_->clipped(feature->GetGeometryRef());
            polygonsOf(geometry.get(), area.polygons);
            // Bands that lie wholly outside the hull are left out.
            if (!area.polygons.empty()) result.bands.push_back(std::move(area));
        }
        std::sort(result.bands.begin(), result.bands.end(), [](const Band& a, const Band& b) { return a.low < b.low; });
    }
    return drawn;
}

// Stores the drawn lines as layer "iso_" plus the id, and hands back the isopleths. It changes the
// shared dataset, unlike drawIsopleths, so calls on one set must not overlap. A map without
// features still gets its layer, empty.
Isopleths LayerSet::addIsopleths(const std::string& id, DrawnIsopleths drawn) {
    OGRLayer* lines = impl_->create("iso_" + id, wkbMultiLineString);
    tools::addField(*lines, "id", OFTInteger);
    tools::addField(*lines, "level_ugm3", OFTReal);
    int number = 0;
    for (const DrawnIsopleths::Feature& feature : drawn.features) {
        OGRMultiLineString multi;
        for (const std::vector<XY>& part : feature.lines) {
            OGRLineString line;
            for (const XY& p : part) line.addPoint(p.x, p.y);
            multi.addGeometry(&line);
        }
        OGRFeature kept(lines->GetLayerDefn());
        kept.SetField(0, ++number);
        kept.SetField(1, feature.level);
        kept.SetGeometry(&multi);
        tools::addFeature(*lines, kept);
    }
    // Moved explicitly, because a member of a parameter would otherwise be copied on return.
    return std::move(drawn.isopleths);
}

// Copies all layers made so far; those added afterwards are not in the file.
void LayerSet::writeGeoPackage(const std::string& path) const {
    removeExisting(path);
    GDALDatasetUniquePtr package = tools::createGeoPackage(path);
    for (const std::string& name : impl_->names) {
        OGRLayer* source = impl_->memory->GetLayerByName(name.c_str());
        if (!package->CopyLayer(source, name.c_str(), nullptr))
            throw tools::GdalError("cannot write the layer " + name + " to " + path);
    }
    closeChecked(std::move(package), path);
}

void LayerSet::writeReceptorsGeoJson(const std::string& path) const {
    removeExisting(path);
    GDALDatasetUniquePtr json = createVector("GeoJSON", path);
    OGRLayer* source = impl_->memory->GetLayerByName("receptors");
    // The layer exists only after addReceptors.
    if (!source) throw tools::GdalError("no receptors to write to " + path);
    // RFC 7946 output is in longitude and latitude, so GDAL transforms the points; seven decimals
    // of a degree are about a centimetre.
    const char* rfc[] = {"RFC7946=YES", "COORDINATE_PRECISION=7", "WRITE_NAME=NO", nullptr};
    // A local system has no known place on the earth to transform to, so its coordinates stay in
    // metres, with two decimals for the centimetre.
    const char* local[] = {"COORDINATE_PRECISION=2", "WRITE_NAME=NO", nullptr};
    char** options = const_cast<char**>(impl_->crs.isLocal() ? local : rfc);
    if (!json->CopyLayer(source, "receptors", options)) throw tools::GdalError("cannot write " + path);
    closeChecked(std::move(json), path);
}

// Builds the raster in memory first, with its description, unit and metadata, because CreateCopy
// carries over what is set by then.
void writeGeoTiff(const std::string& path, const Grid& grid, const tools::Crs& crs, const std::string& description) {
    removeExisting(path);
    GDALDatasetUniquePtr raster = memoryRaster(grid, &crs.reference());
    GDALRasterBand* band = raster->GetRasterBand(1);
    band->SetDescription(description.c_str());
    band->SetUnitType("ug/m3");
    raster->SetMetadataItem("UNITS", "micrograms per cubic metre (ug/m3)");
    raster->SetMetadataItem("DESCRIPTION", description.c_str());
    // Predictor 3 is the one for floating-point samples, so it depends on the cells being 32-bit
    // floats.
    const char* options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
    GDALDatasetUniquePtr tiff(tools::gdalDriver("GTiff").CreateCopy(path.c_str(), raster.get(), FALSE,
                                                                     const_cast<char**>(options), nullptr, nullptr));
    if (!tiff) throw tools::GdalError("cannot write " + path);
    // The file may still have data to write at this point, so a failure such as a full disk can
    // appear only on closing.
    closeChecked(std::move(tiff), path);
}

}  // namespace results
