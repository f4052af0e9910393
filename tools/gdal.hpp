// GDAL as every tool uses it: set up once for the process, its messages
// kept off standard error and handed to the tools' own messages, and the
// one error a failure inside GDAL becomes.
#pragma once

#include <gdal_priv.h>
#include <ogr_core.h>

#include <stdexcept>
#include <string>

class GDALDriver;
class OGRFeature;
class OGRLayer;

namespace tools {

// Registers GDAL's drivers and keeps its messages quiet (each failure is
// reported by the tool, with GDAL's text in it), once for the process;
// safe to call from any thread, as often as wanted.
void useGdal();

// `what`, then ": " and the last error GDAL reported on this thread when
// there is one; GDAL's error is cleared.
std::string withGdalMessage(const std::string& what);

// A failure inside GDAL (a file it cannot write, an algorithm that gives
// up, a driver missing): a run-time error, exit status 1.  Its message is
// `what` and GDAL's own (withGdalMessage).
class GdalError : public std::runtime_error {
public:
    explicit GdalError(const std::string& what) : std::runtime_error(withGdalMessage(what)) {}
};

// GDAL's driver of that name (GDAL set up first); a GdalError without it.
GDALDriver& gdalDriver(const char* name);

// A new GeoPackage at `path`, or a GdalError.  The tools write every file
// under a temporary name and give it its own when it is complete
// (tools/outputs.hpp), so SQLite's rollback journal, which would keep a
// half-written file consistent, is left out: it protects nothing here and
// doubles the writes.
GDALDatasetUniquePtr createGeoPackage(const std::string& path);

// A field of `type` added to `layer`, or a GdalError.
void addField(OGRLayer& layer, const char* name, OGRFieldType type);
// `feature` written to `layer`, or a GdalError.
void addFeature(OGRLayer& layer, OGRFeature& feature);

}  // namespace tools
