/*
 * Writes a site's preview files and computes the DEM contour lines for them. writePreview takes
 * the lines from demContours once and passes them to both writeGeoPackage and previewPage, so the
 * two work from the same contours. demContours starts in the DEM's coordinate system and converts
 * each line to the deck's, while the points and rays of the other layers start from deck metres
 * and go through deckPoint.
 */
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "site/kobu_site.hpp"
#include "site/preview.hpp"
#include "tools/contours.hpp"
#include "tools/gdal.hpp"
#include "tools/number_text.hpp"

namespace site {

namespace {

// Replaces NaN in the raster to be contoured, and is passed to the contouring as well; a float
// holds it exactly, so the cells and this double compare equal.
constexpr double contourNoData = -99999.0;

// The dataset owns the returned layer, so the pointer must not be used once the dataset is closed.
// A null crs makes a layer without a coordinate system.
OGRLayer* layer(GDALDataset& dataset, const char* name, const tools::Crs* crs, OGRwkbGeometryType type,
                const std::vector<std::pair<const char*, OGRFieldType>>& fields) {
    // GDAL 3.6 takes the system by a pointer to non-const; it copies it.
    OGRLayer* created = dataset.CreateLayer(
        name, crs != nullptr ? const_cast<OGRSpatialReference*>(&crs->reference()) : nullptr, type, nullptr);
    if (created == nullptr) throw tools::GdalError(std::string("cannot make the layer ") + name);
    for (const auto& [field, kind] : fields) tools::addField(*created, field, kind);
    return created;
}

// A point of deck metres in the deck's own units.
OGRPoint deckPoint(const SiteModel& site, Point p) {
    // With a deck unit of 0.3048 m, a point at x = 304.8 m gets x = 1000.
    return OGRPoint(p.x / site.frames->deckUnitMetres(), p.y / site.frames->deckUnitMetres());
}

}  // namespace

// Returns one entry per contour of the table, in order, even for a contour without lines; an empty
// window gives an empty list instead.
std::vector<DemContour> demContours(const SiteModel& site) {
    const GroundWindow& window = site.ground->window();
    std::vector<DemContour> contours;
    if (window.metres.empty()) return contours;

    // The window's cells as a raster of their own, in metres.
    std::array<double, 6> transform = site.dem->geoTransform();
    // The window's first column and row give the new origin; the other four coefficients, cell
    // size and rotation, stay those of the DEM.
    const Point origin = site.dem->fromPixel({static_cast<double>(window.column), static_cast<double>(window.row)});
    transform[0] = origin.x;
    transform[3] = origin.y;
    std::vector<float> cells = window.metres;
    for (float& cell : cells)
        if (std::isnan(cell)) cell = static_cast<float>(contourNoData);
    GDALDatasetUniquePtr raster = tools::memoryGrid(window.columns, window.rows, transform, cells, std::nullopt);
    std::vector<double> levels;
    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) levels.push_back(site.contourMetres(j));

    for (std::int32_t j = 1; j <= site.terrain.contours; ++j) contours.push_back({j, std::make_unique<OGRMultiLineString>()});
    for (tools::ContourLine& line : tools::contourLines(*raster->GetRasterBand(1), levels, contourNoData)) {
        const double metres = line.level;
        // The line carries its level in metres, not its contour number, so the number is found by
        // the closest height, which needs no exact equality of doubles. With contours at 100, 200
        // and 300 m, a line at 200 moves nearest from 1 to 2, and 3 is no closer.
        std::int32_t nearest = 1;
        for (std::int32_t j = 1; j <= site.terrain.contours; ++j)
            if (std::abs(site.contourMetres(j) - metres) < std::abs(site.contourMetres(nearest) - metres)) nearest = j;
        std::unique_ptr<OGRGeometry> geometry = std::move(line.geometry);
        // A null transformation leaves the line's coordinates as they are. A line that fails to
        // transform is left out, and the others go on.
        if (OGRCoordinateTransformation* toDeck = site.frames->demToDeckTransformation(); toDeck != nullptr)
            if (geometry->transform(toDeck) != OGRERR_NONE) continue;
        auto* into = contours[static_cast<std::size_t>(nearest - 1)].lines->toMultiLineString();
        // addGeometryDirectly takes ownership, hence the release; addGeometry below copies, and
        // the collection keeps its parts until geometry is destroyed.
        if (geometry->getGeometryType() == wkbLineString || geometry->getGeometryType() == wkbLineString25D) {
            into->addGeometryDirectly(geometry.release());
        } else if (auto* collection = dynamic_cast<OGRGeometryCollection*>(geometry.get())) {
            for (auto* part : *collection) into->addGeometry(part);
        }
    }
    return contours;
}

void writeGeoPackage(const SiteModel& site, const std::vector<DemContour>& contours, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // Clears the last error, so the check after closing sees errors raised from here on and not an
    // old one.
    CPLErrorReset();
    GDALDatasetUniquePtr gpkg = tools::createGeoPackage(path);
    const tools::Crs* crs = site.frames->deckCrs();
    const double scale = site.options.verticalScale;

    OGRLayer* source = layer(*gpkg, "source", crs, wkbPoint,
                             {{"x", OFTReal}, {"y", OFTReal}, {"base_height", OFTReal}, {"base_metres", OFTReal}});
    {
        OGRFeature feature(source->GetLayerDefn());
        feature.SetField("x", site.source.x);
        feature.SetField("y", site.source.y);
        feature.SetField("base_height", tools::decimalValue(site.source.baseHeight));
        feature.SetField("base_metres", tools::decimalValue(static_cast<float>(site.source.baseHeight * scale)));
        OGRPoint point = deckPoint(site, site.sourceDeck);
        feature.SetGeometry(&point);
        tools::addFeature(*source, feature);
    }

    OGRLayer* rays = layer(*gpkg, "rays", crs, wkbLineString,
                           {{"wind_direction", OFTInteger}, {"contours_reached", OFTInteger}});
    OGRLayer* distances = layer(*gpkg, "table_distances", crs, wkbPoint,
                                {{"wind_direction", OFTInteger}, {"contour", OFTInteger}, {"letter", OFTString},
                                 {"height", OFTReal}, {"distance_km", OFTReal}});
    // Ray i has wind direction 10 * i and sits at index i - 1 of the table: i = 9 is direction 90
    // at index 8. Its line is drawn to the full radius, however few contours it reaches.
    for (int i = 1; i <= terrainDirections; ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        const Point ray = rayDirection(i);
        OGRFeature feature(rays->GetLayerDefn());
        feature.SetField("wind_direction", 10 * i);
        feature.SetField("contours_reached", site.terrain.reached(index));
        OGRLineString line;
        const OGRPoint from = deckPoint(site, site.sourceDeck);
        const OGRPoint to = deckPoint(site, {site.sourceDeck.x + site.radiusMetres * ray.x,
                                             site.sourceDeck.y + site.radiusMetres * ray.y});
        line.addPoint(&from);
        line.addPoint(&to);
        feature.SetGeometry(&line);
        tools::addFeature(*rays, feature);
        // Contours past reached(index) get no point. Distances are in hundredths of a km, so 1234
        // is 12.34 km, or 12340 m along the ray.
        for (std::int32_t j = 1; j <= site.terrain.reached(index); ++j) {
            const double km = site.terrain.hundredths[index][static_cast<std::size_t>(j - 1)] / 100.0;
            OGRFeature at(distances->GetLayerDefn());
            at.SetField("wind_direction", 10 * i);
            at.SetField("contour", j);
            at.SetField("letter", std::string(1, contourLetter(j)).c_str());
            at.SetField("height", tools::decimalValue(site.terrain.contourHeight(j)));
            at.SetField("distance_km", km);
            OGRPoint point = deckPoint(site, {site.sourceDeck.x + km * 1000.0 * ray.x,
                                              site.sourceDeck.y + km * 1000.0 * ray.y});
            at.SetGeometry(&point);
            tools::addFeature(*distances, at);
        }
    }

    OGRLayer* receptors = layer(*gpkg, "receptors", crs, wkbPoint,
                                {{"number", OFTInteger}, {"name", OFTString}, {"height", OFTReal},
                                 {"on_dem", OFTInteger}, {"below_base", OFTInteger}, {"hill", OFTInteger}});
    int number = 0;
    for (const SiteReceptor& r : site.receptors) {
        OGRFeature feature(receptors->GetLayerDefn());
        feature.SetField("number", ++number);
        feature.SetField("name", r.card.name.c_str());
        feature.SetField("height", tools::decimalValue(r.card.height));
        feature.SetField("on_dem", r.onModel ? 1 : 0);
        feature.SetField("below_base", r.belowBase ? 1 : 0);
        feature.SetField("hill", r.hill ? 1 : 0);
        // Where the model puts it: the card's coordinates, to the centimetre.
        const auto metres = [&site](float card) {
            // A card value of 12.345 at 1000 m per unit gives 12345 m; multiplying by 100,
            // rounding and dividing again drops what lies below a centimetre.
            return std::round(tools::decimalValue(card) * site.options.horizontalScale * 100.0) / 100.0;
        };
        OGRPoint point = deckPoint(site, Point{metres(r.card.x), metres(r.card.y)});
        feature.SetGeometry(&point);
        tools::addFeature(*receptors, feature);
    }

    OGRLayer* lines = layer(*gpkg, "dem_contours", crs, wkbMultiLineString,
                            {{"contour", OFTInteger}, {"letter", OFTString}, {"height", OFTReal}, {"metres", OFTReal}});
    for (const DemContour& contour : contours) {
        OGRFeature feature(lines->GetLayerDefn());
        feature.SetField("contour", contour.contour);
        feature.SetField("letter", std::string(1, contourLetter(contour.contour)).c_str());
        feature.SetField("height", tools::decimalValue(site.terrain.contourHeight(contour.contour)));
        feature.SetField("metres", tools::decimalValue(static_cast<float>(site.contourMetres(contour.contour))));
        feature.SetGeometry(contour.lines.get());
        tools::addFeature(*lines, feature);
    }
    // Closing writes out what GDAL still holds, and errors may show only then, so the check must
    // follow the reset. The layer pointers above are invalid from here.
    gpkg.reset();
    if (CPLGetLastErrorType() >= CE_Failure) throw tools::GdalError("cannot finish " + path);
}

void writePreview(const SiteModel& site, const std::string& dir, tools::Outputs& outputs) {
    outputs.ownFolder(dir);
    const std::vector<DemContour> contours = demContours(site);
    // GDAL writes the GeoPackage by path, so it gets a temporary name from outputs; the page is
    // text and goes through outputs.write.
    writeGeoPackage(site, contours, outputs.temporaryFor(std::filesystem::path(dir) / "site.gpkg").string());
    outputs.write(std::filesystem::path(dir) / "site.html", previewPage(site, contours));
}

}  // namespace site
