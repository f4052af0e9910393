// Hourly weather for Python: kobu.read_met, the hourly meteorological file
// as the model reads it, and kobu.met_from_observations, the hours kobu-met
// prepares from observations as the model would read them back.  Both give
// the twelve values in the model's units, NaN where a value lies outside
// its valid range (where the model would take the previous good value).
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

#include "common/errors.hpp"
#include "common/listing.hpp"
#include "met/errors.hpp"
#include "met/preparation.hpp"
#include "model/hour_writer.hpp"
#include "model/hourly.hpp"
#include "python/concentration_files.hpp"
#include "python/sites.hpp"

namespace kobu_python {

namespace {

constexpr int meteorologicalUnit = 7;

// The two vectors run in parallel: entry k of each belongs to the same hour. Both producers push
// to them in the same step, and weatherColumns relies on that, since it takes the length of the
// timeline from the stamps and the length of the columns from the weather.
struct HourlyRecords {
    std::vector<model::HourStamp> stamps;
    std::vector<model::HourlyWeather> weather;
    // readHourlyFile replaces this with the deck's scale, while prepareHours, which has no deck,
    // leaves the default.
    float windSpeedScale = common::defaultWindSpeedScale;
};

// A value as the model takes it: NaN outside its valid range.
float valueOrMissing(model::WeatherField field, float value) {
    // An invalid value is replaced, not dropped, so the columns keep one entry for each hour.
    return model::isValid(field, value) ? value : std::numeric_limits<float>::quiet_NaN();
}

// Makes Python objects, so it must be called with the GIL held; both callers reach it only after
// the block that released the GIL has closed.
py::dict weatherColumns(HourlyRecords&& records) {
    using F = model::WeatherField;
    // Ties the key Python sees to the field whose valid range applies and to the member that holds
    // the value. The pointer to member lets one loop serve the whole table.
    struct Column {
        const char* name;
        F field;
        float model::HourlyWeather::*value;
    };
    // Eleven columns; the twelfth value, the stability class, is handled after the loop because it
    // has to be converted to float before the range test. The field and the member of a row must
    // match, or a value is tested against another field's range.
    static constexpr Column columns[] = {
        {"wind_direction", F::windDirection, &model::HourlyWeather::windDirection},
        {"wind_speed1", F::windSpeed1, &model::HourlyWeather::windSpeed1},
        {"mixing_height", F::mixingHeight, &model::HourlyWeather::mixingHeight},
        {"air_temperature", F::airTemperature, &model::HourlyWeather::airTemperature},
        {"turbulence_intensity_y", F::turbulenceIntensityY, &model::HourlyWeather::turbulenceIntensityY},
        {"turbulence_intensity_z", F::turbulenceIntensityZ, &model::HourlyWeather::turbulenceIntensityZ},
        {"vptg_plume", F::vptgPlume, &model::HourlyWeather::vptgPlume},
        {"vptg_hcrit", F::vptgHcrit, &model::HourlyWeather::vptgHcrit},
        {"delta_theta", F::deltaTheta, &model::HourlyWeather::deltaTheta},
        {"wspd_exponent", F::wspdExponent, &model::HourlyWeather::wspdExponent},
        {"wind_speed2", F::windSpeed2, &model::HourlyWeather::windSpeed2},
    };
    const auto n = static_cast<std::int32_t>(records.stamps.size());
    py::dict d = timelineOf(results::Timeline::dated(records.stamps, n, 1));
    for (const Column& column : columns) {
        std::vector<float> values;
        values.reserve(records.weather.size());
        for (const model::HourlyWeather& w : records.weather) values.push_back(valueOrMissing(column.field, w.*column.value));
        d[column.name] = arrayOf(std::move(values));
    }
    // The classes go out as floats because NaN, the mark of an invalid value, has no place in an
    // array of whole numbers.
    std::vector<float> classes;
    classes.reserve(records.weather.size());
    for (const model::HourlyWeather& w : records.weather)
        classes.push_back(valueOrMissing(F::stabilityClass, static_cast<float>(w.stabilityClass)));
    d["stability_class"] = arrayOf(std::move(classes));
    d["wind_speed_scale"] = records.windSpeedScale;
    return d;
}

// The model's fatal error for a record of the hourly meteorological file
// that cannot be read: its message, and the record and field at fault.
[[noreturn]] void formatError(const std::string& path, const model::HourStamp& lastGood, const common::InputError& at) {
    // The model's own function words the error and throws it as a ProgramStop. It wants a listing
    // to write to, but only the exception counts here, so the listing goes to a stream that is
    // thrown away.
    std::ostringstream discard;
    common::Listing listing(discard);
    try {
        model::meteorologicalFormatError(listing, lastGood, at);
    } catch (const common::ProgramStop& stop) {
        throw Failure(diagnosticOf(Diagnostic::Kind::input, "kobu", *stop.inputError, path));
    }
}

// The records of the hourly meteorological file, as the model reads them
// with the deck's PR003.  A record that cannot be read ends the reading as
// it ends the model.
HourlyRecords readHourlyFile(const std::string& path, const model::ModelParameters& parameters) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure(fileDiagnostic(Diagnostic::Kind::runTime, "kobu", "cannot open the hourly meteorological file",
                                     path));
    common::TextInput file(in, meteorologicalUnit, path);
    HourlyRecords records;
    records.windSpeedScale = parameters.windSpeedScale;
    // One stamp and one weather serve each call of the reader; push_back copies them, so the next
    // record does not disturb the hours already kept.
    model::HourStamp stamp;
    model::HourlyWeather weather;
    while (true) {
        const model::ReadOutcome outcome = model::readMeteorologicalRecord(file, parameters, stamp, weather);
        // The end of the file is the only normal way out. A file without records gives empty
        // vectors, not an error.
        if (outcome == model::ReadOutcome::endOfFile) return records;
        // The error is told relative to the last good hour: a fault in the third record passes the
        // stamp of the second, and a fault in the first passes a default stamp. formatError does
        // not return, so the bad record is never appended.
        if (outcome == model::ReadOutcome::conversionError)
            formatError(path, records.stamps.empty() ? model::HourStamp{} : records.stamps.back(), *file.lastFailure());
        records.stamps.push_back(stamp);
        records.weather.push_back(weather);
    }
}

// Runs without the GIL, as readHourlyFile does, so it must not touch Python objects. Only
// met::InputError is turned into a Failure, with its file and line; other exceptions pass through
// unchanged.
HourlyRecords prepareHours(const met::MetOptions& options) {
    static constexpr const char* program = "kobu-met";
    met::Preparation run;
    try {
        run = met::prepare(options);
    } catch (const met::InputError& error) {
        throw Failure(fileDiagnostic(Diagnostic::Kind::input, program, error.what(), error.file(), error.line()));
    }
    HourlyRecords records;
    for (const met::HourlyRecord& record : met::hourlyRecords(run.days)) {
        records.stamps.push_back(record.stamp);
        records.weather.push_back(common::weatherAsReadBack(record.values));
    }
    return records;
}

// The match is exact, so 'EPW' raises ValueError just as an unknown name does.
met::Format formatNamed(const std::string& name) {
    if (name == "tmy3") return met::Format::tmy3;
    if (name == "epw") return met::Format::epw;
    if (name == "csv") return met::Format::csv;
    throw py::value_error("format: 'tmy3', 'epw' or 'csv', not '" + name + "'");
}

}  // namespace

void defineMeteorology(py::module_& module) {
    module.def(
        "read_met",
        [](const std::string& path, std::optional<std::string> deck) {
            // Declared outside the inner block so that the records outlive it: the end of that
            // block takes the GIL back, which weatherColumns needs.
            HourlyRecords records;
            {
                py::gil_scoped_release free;
                // The deck is read before the weather file, so an error in the deck is the one
                // reported when both are bad. Without a deck the model's default parameters apply.
                const model::ModelParameters parameters =
                    deck ? loadDeck(*deck, "kobu").parameters : model::ModelParameters{};
                records = readHourlyFile(path, parameters);
            }
            return weatherColumns(std::move(records));
        },
        py::arg("path"), py::arg("deck") = py::none());

    // The arguments have no defaults here, so the Python caller must give all ten, with None for
    // an optional one left out. They are checked while the GIL is held, before any file is read.
    module.def(
        "met_from_observations",
        [](const std::string& path, std::optional<std::string> format, std::optional<std::tuple<double, double, double>> station,
           std::optional<std::string> mixing, std::optional<double> mixingHeight, std::optional<std::string> soundings,
           std::optional<std::string> classes, bool randomize, std::uint64_t seed, std::optional<std::int32_t> year) {
            met::MetOptions options;
            options.input = path;
            if (format) options.format = formatNamed(*format);
            if (station) {
                const auto [latitude, longitude, offset] = *station;
                // The tests are written as negated comparisons so that NaN, for which a comparison
                // is false, is refused too. The limits themselves pass: an offset of 14.0 is
                // taken, 14.5 is not.
                if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0) || !(offset >= -12.0) ||
                    !(offset <= 14.0))
                    throw py::value_error("station: (latitude, longitude, UTC offset) within +-90, +-180 and -12 to 14");
                options.station = met::Station{latitude, longitude, offset};
            }
            // Counts the sources given: two make 2 > 1 and raise ValueError. None at all is
            // allowed and leaves the mixing settings of MetOptions as they are.
            if (static_cast<int>(mixing.has_value()) + static_cast<int>(mixingHeight.has_value()) +
                    static_cast<int>(soundings.has_value()) > 1)
                throw py::value_error("mixing, mixing_height and soundings: give one of them");
            if (mixing) {
                options.mixing = met::MixingSource::file;
                options.mixingPath = *mixing;
            } else if (soundings) {
                options.mixing = met::MixingSource::soundings;
                options.mixingPath = *soundings;
            } else if (mixingHeight) {
                // Also negated so that NaN fails; 0 and 10000 are both accepted.
                if (!(*mixingHeight >= 0.0 && *mixingHeight <= 10000.0))
                    throw py::value_error("mixing_height: 0 to 10000 m");
                options.mixing = met::MixingSource::constant;
                options.mixingHeight = *mixingHeight;
            }
            if (classes) options.classesPath = *classes;
            options.randomize = randomize;
            options.seed = seed;
            if (year) {
                // Two-digit years only: 23 is taken, 2023 is refused.
                if (*year < 0 || *year > 99) throw py::value_error("year: a year of the century, 0 to 99");
                options.year = *year;
            }
            HourlyRecords records;
            {
                py::gil_scoped_release free;
                records = prepareHours(options);
            }
            return weatherColumns(std::move(records));
        },
        py::arg("path"), py::arg("format"), py::arg("station"), py::arg("mixing"), py::arg("mixing_height"),
        py::arg("soundings"), py::arg("classes"), py::arg("randomize"), py::arg("seed"), py::arg("year"));
}

}  // namespace kobu_python
