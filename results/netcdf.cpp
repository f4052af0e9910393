/*
 * Writes a run's concentrations to a netCDF file as one time series per receptor, with CF
 * attributes. writeNetcdf first works out the times, the width of the names and the longitudes and
 * latitudes, then defines dimensions, variables and attributes through File, ends the definitions
 * and puts the data in. The library's calls in File report failure by throwing through check,
 * except the close in its destructor.
 */
#include "results/netcdf.hpp"

#include <netcdf.h>
#include <ogr_spatialref.h>
#include <cpl_conv.h>
#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "common/command_line.hpp"
#include "results/background.hpp"
#include "results/tables.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

// A netCDF call that fails ends the file with the library's message.
void check(int status, const std::string& path) {
    if (status != NC_NOERR) throw std::runtime_error("cannot write " + path + ": " + nc_strerror(status));
}

// The days from 1 January 1970 to 1 January of `year`, by the Gregorian
// calendar.
std::int64_t daysToNewYear(std::int32_t year) {
    using namespace std::chrono;
    // Counts whole days: 1970 gives 0, 1972 gives 730, and an earlier year than 1970 gives a
    // negative number.
    return sys_days{std::chrono::year{year} / January / 1}.time_since_epoch().count();
}

// Owns one open netCDF id; copying is deleted because two owners would close the same id twice. A
// new file starts in define mode, where dimension, variable, text and number belong.
// endDefinitions leaves that mode, and the put overloads come after it.
class File {
public:
    // A file already at `path` is replaced. If the creation fails, the constructor throws and the
    // destructor does not run, so there is no id to close.
    File(const std::string& path) : path_(path) {
        // The classic format with 64-bit offsets: no time of writing in the
        // file, so the same inputs give the same bytes.
        check(nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &id_), path);
    }
    // Closes the file when an exception unwinds past it. The status is dropped because a
    // destructor must not throw; after close() the id is -1 and nothing is done.
    ~File() {
        if (id_ >= 0) nc_close(id_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The library takes a length of 0 as NC_UNLIMITED, so a fixed dimension needs a length of at
    // least 1.
    int dimension(const char* name, std::size_t length) {
        int dim = 0;
        check(nc_def_dim(id_, name, length, &dim), path_);
        return dim;
    }
    // An empty `dims` defines a scalar. The number returned is what text, number and put take as
    // `var`.
    int variable(const char* name, nc_type type, std::vector<int> dims) {
        int var = 0;
        check(nc_def_var(id_, name, type, static_cast<int>(dims.size()), dims.data(), &var), path_);
        return var;
    }
    // The length is passed along, so no terminating null is stored in the attribute.
    void text(int var, const char* name, const std::string& value) {
        check(nc_put_att_text(id_, var, name, value.size(), value.c_str()), path_);
    }
    void number(int var, const char* name, double value) {
        check(nc_put_att_double(id_, var, name, NC_DOUBLE, 1, &value), path_);
    }
    void endDefinitions() { check(nc_enddef(id_), path_); }
    // The library reads as many elements as the variable's dimensions multiply to, so the vector
    // must hold that many: records times receptors for a variable over {time, receptor}.
    void put(int var, const std::vector<double>& values) { check(nc_put_var_double(id_, var, values.data()), path_); }
    void put(int var, const std::vector<float>& values) { check(nc_put_var_float(id_, var, values.data()), path_); }
    void put(int var, const std::vector<int>& values) { check(nc_put_var_int(id_, var, values.data()), path_); }
    void put(int var, const std::vector<char>& values) { check(nc_put_var_text(id_, var, values.data()), path_); }
    // The id is cleared before the status is checked, so that a failing close throws without the
    // destructor closing the same id again.
    void close() {
        const int id = id_;
        id_ = -1;
        check(nc_close(id), path_);
    }

private:
    std::string path_;
    int id_ = -1;
};

}  // namespace

// Finds the one year in firstYear to firstYear + 99 that ends in the two digits given. With
// firstYear 1950, 50 gives 1950, 99 gives 1999 and 49 gives 1950 + 99 = 2049. Adding 100 keeps the
// remainder from going negative for 0 to 99.
std::int32_t fullYear(std::int32_t yearOfCentury, std::int32_t firstYear) {
    return firstYear + (yearOfCentury - firstYear % 100 + 100) % 100;
}

// `content.points` must hold one point per receptor, in the receptors' order, and the timeline at
// least one record, since the first one sets the epoch.
void writeNetcdf(const std::string& path, const NetcdfContent& content) {
    const Inputs& inputs = content.inputs;
    const model::Site& site = inputs.site;
    const Timeline& timeline = inputs.timeline;
    const auto records = static_cast<std::size_t>(inputs.values.records);
    const auto receptors = static_cast<std::size_t>(inputs.values.receptors);
    const std::int32_t window = timeline.window();

    // Hours since 1 January of the first record's year, 00:00; the end of
    // each record's hour.
    const std::int32_t firstYear = fullYear(timeline.clock(0).year, content.firstYear);
    const std::int64_t epochDays = daysToNewYear(firstYear);
    std::vector<double> times(records), bounds(2 * records);
    for (std::size_t k = 0; k < records; ++k) {
        const model::HourStamp& stamp = timeline.clock(static_cast<std::int32_t>(k));
        // The day of the stamp counts from 1 within its year, hence the - 1. Day 2, hour 3 of the
        // first year gives 24 * 1 + 3 = 27; with a window of 8 its bounds are 19 and 27. Hour 24
        // of a day equals hour 0 of the next.
        const std::int64_t days = daysToNewYear(fullYear(stamp.year, content.firstYear)) - epochDays + (stamp.day - 1);
        times[k] = static_cast<double>(24 * days + stamp.hour);
        bounds[2 * k] = times[k] - window;
        bounds[2 * k + 1] = times[k];
    }

    // Starts at 1 so that the dimension has a fixed length even when all names are empty.
    std::size_t nameLength = 1;
    for (std::int32_t r = 0; r < inputs.values.receptors; ++r)
        nameLength = std::max(nameLength, receptorName(site, r).size());

    const bool earth = !content.crs.isLocal();
    std::vector<double> latitudes, longitudes;
    if (earth) {
        const std::optional<tools::Transformation> toLonLat =
            tools::Transformation::between(content.crs, tools::Crs::wgs84());
        if (!toLonLat) throw std::runtime_error("cannot write " + path + ": no way from " + content.run.crs + " to WGS 84");
        // A copy, because apply converts the points in place and the projected ones are still
        // needed for x and y.
        std::vector<XY> lonLat = content.points;
        toLonLat->apply(lonLat);
        for (const XY& p : lonLat) {
            longitudes.push_back(p.x);
            latitudes.push_back(p.y);
        }
    }

    // Created only after the transformation has succeeded, so that a failure there leaves a file
    // already at `path` untouched.
    File file(path);
    const int time = file.dimension("time", records);
    const int receptor = file.dimension("receptor", receptors);
    const int bound = file.dimension("nv", 2);
    const int nameChars = file.dimension("name_strlen", nameLength);

    const std::string pollutant = tools::withoutTrailingBlanks(site.stacks.pollutant);
    file.text(NC_GLOBAL, "Conventions", "CF-1.8");
    file.text(NC_GLOBAL, "featureType", "timeSeries");
    file.text(NC_GLOBAL, "title",
              fmt::format("{} from {} stacks at {} receptors, deck {}", pollutant.empty() ? "Concentrations" : pollutant,
                          site.stacks.stackCount, receptors, content.run.deck));
    file.text(NC_GLOBAL, "source", std::string("kobu-results ") + common::suiteVersion);
    file.text(NC_GLOBAL, "deck", content.run.deck);
    file.text(NC_GLOBAL, "concentration_file", content.run.concentrations);
    file.text(NC_GLOBAL, "meteorological_file", content.run.meteorology);
    file.text(NC_GLOBAL, "coordinate_system", content.run.crs);
    file.text(NC_GLOBAL, "comment",
              fmt::format("The hourly values of the concentration file{}, in micrograms per cubic metre; each time "
                          "is the end of its {}. The meteorological file's two-digit years are taken as the years "
                          "{} to {}.",
                          window > 1 ? fmt::format(" ({}-hour running averages)", window) : std::string(),
                          window > 1 ? "average" : "hour", content.firstYear, content.firstYear + 99));

    const int timeVar = file.variable("time", NC_DOUBLE, {time});
    file.text(timeVar, "standard_name", "time");
    file.text(timeVar, "long_name", window > 1 ? "end of the running average" : "end of the hour");
    file.text(timeVar, "units", fmt::format("hours since {:04d}-01-01 00:00:00", firstYear));
    // This calendar agrees with the Gregorian day counts of daysToNewYear for dates from 15
    // October 1582 on.
    file.text(timeVar, "calendar", "standard");
    file.text(timeVar, "axis", "T");
    // Must match the name of the variable defined next, which has no units of its own because CF
    // lets bounds take those of their parent.
    file.text(timeVar, "bounds", "time_bnds");
    const int boundsVar = file.variable("time_bnds", NC_DOUBLE, {time, bound});

    const int receptorVar = file.variable("receptor", NC_INT, {receptor});
    file.text(receptorVar, "long_name", "receptor number, in the order of the POINTS section");
    const int nameVar = file.variable("receptor_name", NC_CHAR, {receptor, nameChars});
    file.text(nameVar, "long_name", "receptor name");
    file.text(nameVar, "cf_role", "timeseries_id");
    const int xVar = file.variable("x", NC_DOUBLE, {receptor});
    const int yVar = file.variable("y", NC_DOUBLE, {receptor});
    file.text(xVar, "units", "m");
    file.text(yVar, "units", "m");
    if (earth) {
        file.text(xVar, "standard_name", "projection_x_coordinate");
        file.text(yVar, "standard_name", "projection_y_coordinate");
    } else {
        file.text(xVar, "long_name", "metres east of the source");
        file.text(yVar, "long_name", "metres north of the source");
    }
    // These stay -1 without an earth-based system, and are then not used.
    int latVar = -1, lonVar = -1, crsVar = -1;
    if (earth) {
        latVar = file.variable("lat", NC_DOUBLE, {receptor});
        file.text(latVar, "standard_name", "latitude");
        file.text(latVar, "units", "degrees_north");
        lonVar = file.variable("lon", NC_DOUBLE, {receptor});
        file.text(lonVar, "standard_name", "longitude");
        file.text(lonVar, "units", "degrees_east");
        // A scalar that exists to carry attributes; the concentrations refer to it by name in
        // grid_mapping.
        crsVar = file.variable("crs", NC_INT, {});
        // exportToWkt allocates the text, which CPLFree must release. A null pointer becomes an
        // empty attribute, since a std::string cannot be made from null.
        char* wkt = nullptr;
        content.crs.reference().exportToWkt(&wkt);
        file.text(crsVar, "crs_wkt", wkt != nullptr ? wkt : "");
        file.text(crsVar, "spatial_ref", wkt != nullptr ? wkt : "");
        CPLFree(wkt);
        file.text(crsVar, "long_name", content.run.crs);
    }
    const int groundVar = file.variable("ground", NC_FLOAT, {receptor});
    file.text(groundVar, "long_name", "ground elevation of the receptor");
    file.text(groundVar, "units", "m");

    // Each name here must be a variable defined above; lat and lon exist only in the earth-based
    // case.
    const std::string coordinates = earth ? "time lat lon receptor_name" : "time x y receptor_name";
    // Gives both concentration variables the same shape and attributes. Receptor is the last
    // dimension and so varies fastest: the data must hold all receptors of one record, then those
    // of the next.
    const auto valueVariable = [&](const char* name, const std::string& longName, const char* units) {
        const int var = file.variable(name, NC_FLOAT, {time, receptor});
        file.text(var, "long_name", longName);
        file.text(var, "units", units);
        file.text(var, "coordinates", coordinates);
        if (earth) file.text(var, "grid_mapping", "crs");
        if (!content.background.empty()) file.text(var, "comment", "the background included: " + content.background);
        return var;
    };
    const std::string what = (pollutant.empty() ? std::string("concentration") : pollutant + " concentration") +
                             (window > 1 ? fmt::format(", {}-hour running average", window) : ", 1-hour value");
    const int valueVar = valueVariable("concentration", what, "ug m-3");
    int ppbVar = -1;
    if (content.molecularWeight) {
        ppbVar = valueVariable("concentration_ppb", what + fmt::format(" in ppb (molecular weight {} g/mol, 25 C, 1 atm)",
                                                                         *content.molecularWeight),
                               "1e-9");
    }
    // All definitions must precede this call and all data follow it.
    file.endDefinitions();

    file.put(timeVar, times);
    file.put(boundsVar, bounds);
    std::vector<int> numbers(receptors);
    // Names sit in fixed-width slots: with nameLength 8, the receptor at r = 2 starts at character
    // 16. Since nameLength is the longest name, none runs into the next slot, and shorter ones
    // keep their null padding.
    std::vector<char> names(receptors * nameLength, '\0');
    std::vector<double> xs(receptors), ys(receptors);
    std::vector<float> ground(receptors);
    for (std::size_t r = 0; r < receptors; ++r) {
        numbers[r] = static_cast<int>(r + 1);
        const std::string name = receptorName(site, static_cast<std::int32_t>(r));
        std::copy(name.begin(), name.end(), names.begin() + static_cast<std::ptrdiff_t>(r * nameLength));
        xs[r] = content.points[r].x;
        ys[r] = content.points[r].y;
        ground[r] = site.receptors.receptorHeight[r];
    }
    file.put(receptorVar, numbers);
    file.put(nameVar, names);
    file.put(xVar, xs);
    file.put(yVar, ys);
    file.put(groundVar, ground);
    if (earth) {
        file.put(latVar, latitudes);
        file.put(lonVar, longitudes);
        // A scalar still takes one element; the 0 carries no meaning.
        file.put(crsVar, std::vector<int>{0});
    }
    std::vector<float> values(inputs.values.chi.size());
    // Converted element by element without reordering, so `chi` must already be laid out record by
    // record.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = microgramsPerCubicMetre(inputs.values.chi[i]);
    file.put(valueVar, values);
    if (content.molecularWeight) {
        // Overwrites the ug/m3 values in place, so it has to come after they are written.
        for (float& value : values) value = partsPerBillion(value, *content.molecularWeight);
        file.put(ppbVar, values);
    }
    // Closed explicitly because buffered data may be written only now, and a failure has to reach
    // the caller as an exception.
    file.close();
}

}  // namespace results
