// The hourly values of a run as a NetCDF file (CF-1.8, a time series at
// each receptor: dimensions time x receptor), written with the netCDF-C
// library, for tools that read the values hour by hour (xarray, ncview, a
// GIS).  The times are real: each record's year, day and hour from the
// meteorological file, the two-digit year placed in the hundred years from
// --century, the time of a value the end of its hour (or of its running
// average), with the hour's bounds.  Values in ug/m3 as everywhere else (and
// ppb with --ppb), the background included.  The receptors' x and y in the
// outputs' system and, for a system of the earth, their latitude and
// longitude on WGS 84.
//
// Built when CMake finds netCDF-C (Debian package libnetcdf-dev); without
// it, writeNetcdf is not there and --formats netcdf is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/inputs.hpp"
#include "results/plot_files.hpp"
#include "results/site_geometry.hpp"
#include "tools/crs.hpp"

namespace results {

struct NetcdfContent {
    const Inputs& inputs;
    const std::vector<XY>& points;
    const tools::Crs& crs;
    RunDescription run;
    std::int32_t firstYear = 1950;  // the two-digit years fall in firstYear .. firstYear + 99
    std::optional<double> molecularWeight;
    std::string background;  // in words; empty without one
};

// The full year of a two-digit year of the century.
std::int32_t fullYear(std::int32_t yearOfCentury, std::int32_t firstYear);

// Writes the file at `path` (replaced when it exists); a failure of the
// library is a std::runtime_error with its message.
void writeNetcdf(const std::string& path, const NetcdfContent& content);

}  // namespace results
