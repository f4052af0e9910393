/*
 * Wraps the GDAL calls so that a failure comes out as a GdalError carrying GDAL's own text.
 * Drivers are looked up through gdalDriver, which makes sure of the one-time setup first, and
 * createGeoPackage builds on it.
 */
#include "tools/gdal.hpp"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <mutex>

namespace tools {

void useGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // GDAL's messages become the tools' failures, not lines of their own.
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

std::string withGdalMessage(const std::string& what) {
    // The message has to be copied before the reset, which empties it; without the reset a later
    // failure could repeat this text.
    const char* message = CPLGetLastErrorMsg();
    const std::string detail = message != nullptr ? message : "";
    CPLErrorReset();
    return detail.empty() ? what : what + ": " + detail;
}

GDALDriver& gdalDriver(const char* name) {
    useGdal();
    GDALDriver* found = GetGDALDriverManager()->GetDriverByName(name);
    if (found == nullptr) throw GdalError(std::string("GDAL has no ") + name + " driver");
    return *found;
}

void addField(OGRLayer& layer, const char* name, OGRFieldType type) {
    OGRFieldDefn field(name, type);
    if (layer.CreateField(&field) != OGRERR_NONE) throw GdalError(std::string("cannot add the field ") + name);
}

void addFeature(OGRLayer& layer, OGRFeature& feature) {
    if (layer.CreateFeature(&feature) != OGRERR_NONE)
        throw GdalError(std::string("cannot add a feature to ") + layer.GetName());
}

GDALDatasetUniquePtr createGeoPackage(const std::string& path) {
    GDALDriver& driver = gdalDriver("GPKG");
    CPLSetThreadLocalConfigOption("OGR_SQLITE_JOURNAL", "OFF");
    GDALDatasetUniquePtr dataset(driver.Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    // Cleared before the result is checked, so that a throw cannot leave journals off for whatever
    // this thread opens next.
    CPLSetThreadLocalConfigOption("OGR_SQLITE_JOURNAL", nullptr);
    if (!dataset) throw GdalError("cannot create " + path);
    return dataset;
}

}  // namespace tools
