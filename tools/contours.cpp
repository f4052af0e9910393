/*
 * Turns cells into contour lines and lines into plain points, with GDAL doing the tracing.
 * memoryGrid copies the caller's cells into a dataset, contourLines traces a band of such a
 * dataset through a scratch vector layer, and linesOf flattens the resulting geometries. The
 * dataset has to outlive the call that traces its band, but the lines returned own their
 * geometries.
 */
#include "tools/contours.hpp"

#include <gdal_alg.h>
#include <ogrsf_frmts.h>
#include <fmt/format.h>

#include <string>

#include "tools/gdal.hpp"

namespace tools {

GDALDatasetUniquePtr memoryGrid(int columns, int rows, const std::array<double, 6>& geoTransform,
                                std::span<const float> cells, std::optional<double> noData,
                                const OGRSpatialReference* srs) {
    GDALDatasetUniquePtr dataset(gdalDriver("MEM").Create("", columns, rows, 1, GDT_Float32, nullptr));
    if (!dataset) throw GdalError("cannot make a grid in memory");
    std::array<double, 6> transform = geoTransform;
    dataset->SetGeoTransform(transform.data());
    if (srs) dataset->SetSpatialRef(srs);
    GDALRasterBand* band = dataset->GetRasterBand(1);
    if (noData) band->SetNoDataValue(*noData);
    // A write only reads the buffer, so the const_cast is sound. GDAL takes columns x rows values
    // whatever the span's size, so the caller must supply at least that many.
    if (band->RasterIO(GF_Write, 0, 0, columns, rows, const_cast<float*>(cells.data()), columns, rows, GDT_Float32, 0,
                       0, nullptr) != CE_None)
        throw GdalError("cannot fill a grid in memory");
    return dataset;
}

std::vector<ContourLine> contourLines(GDALRasterBand& band, std::span<const double> levels,
                                      std::optional<double> noData) {
    std::vector<ContourLine> lines;
    if (levels.empty()) return lines;
    GDALDatasetUniquePtr scratch(gdalDriver("Memory").Create("", 0, 0, 0, GDT_Unknown, nullptr));
    if (!scratch) throw GdalError("cannot make a layer in memory");
    OGRLayer* drawn = scratch->CreateLayer("lines", nullptr, wkbLineString, nullptr);
    if (!drawn) throw GdalError("cannot make a layer in memory");
    addField(*drawn, "id", OFTInteger);
    addField(*drawn, "level", OFTReal);
    std::string fixed = "FIXED_LEVELS=";
    // Nine significant digits at most: levels 5 and 12.5 give FIXED_LEVELS=5,12.5.
    for (std::size_t i = 0; i < levels.size(); ++i) fixed += fmt::format("{}{:.9g}", i ? "," : "", levels[i]);
    const std::string noDataOption = noData ? fmt::format("NODATA={:.9g}", *noData) : std::string();
    // The field numbers follow the order of the addField calls above: id is 0, level is 1, which
    // is also the index read back below. The list holds bare pointers into the two strings, so
    // both must live until GDAL returns.
    std::vector<const char*> options{fixed.c_str(), "ID_FIELD=0", "ELEV_FIELD=1"};
    if (noData) options.push_back(noDataOption.c_str());
    options.push_back(nullptr);
    CPLErrorReset();
    if (GDALContourGenerateEx(GDALRasterBand::ToHandle(&band), OGRLayer::ToHandle(drawn),
                              const_cast<char**>(options.data()), nullptr, nullptr) != CE_None)
        throw GdalError("GDAL cannot draw the contours");
    drawn->ResetReading();
    for (auto& feature : *drawn) {
        // Taken out of the feature, the geometry survives both the feature and the scratch
        // dataset.
        std::unique_ptr<OGRGeometry> geometry(feature->StealGeometry());
        if (geometry) lines.push_back({feature->GetFieldAsDouble(1), std::move(geometry)});
    }
    return lines;
}

std::vector<XY> pointsOf(const OGRSimpleCurve& curve) {
    std::vector<XY> points;
    points.reserve(static_cast<std::size_t>(curve.getNumPoints()));
    for (int i = 0; i < curve.getNumPoints(); ++i) points.push_back({curve.getX(i), curve.getY(i)});
    return points;
}

void linesOf(const OGRGeometry* geometry, std::vector<std::vector<XY>>& lines) {
    if (!geometry) return;
    // Flattening drops the Z and M variants of the type, so a line with heights is handled as a
    // plain one.
    switch (wkbFlatten(geometry->getGeometryType())) {
        case wkbLineString: lines.push_back(pointsOf(*geometry->toLineString())); break;
        case wkbMultiLineString:
            for (const OGRLineString* line : *geometry->toMultiLineString()) lines.push_back(pointsOf(*line));
            break;
        case wkbGeometryCollection:
            for (const OGRGeometry* part : *geometry->toGeometryCollection()) linesOf(part, lines);
            break;
        default: break;
    }
}

}  // namespace tools
