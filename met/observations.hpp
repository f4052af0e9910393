// Hourly surface observations as the readers of the three input formats
// deliver them: one value per quantity and hour, in SI units and degrees,
// each either a value or missing (by the format's own codes), stamped with
// the end of the hour in local standard time.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "met/calendar.hpp"

namespace met {

enum class Format { tmy3, epw, csv };

const char* formatName(Format format);

// Where the station stands: latitude (degrees north), longitude (degrees
// east, west negative) and the offset of local standard time from UTC in
// hours (UTC-5 is -5).
struct Station {
    double latitude = 0.0;
    double longitude = 0.0;
    double utcOffset = 0.0;
};

// A ceiling that is unlimited (no ceiling, or only cirroform cloud).
inline constexpr double unlimitedCeiling = std::numeric_limits<double>::infinity();

struct Observation {
    Date date;     // the local standard date of the hour's end, as the file has it
    int hour = 0;  // 1 to 24: the hour ending at hour:00 local standard time
    long line = 0; // the line of the file
    std::optional<double> windFrom;     // degrees, the direction the wind comes from; 360 is north
    std::optional<double> windSpeed;    // m/s; 0 is a calm
    std::optional<double> temperature;  // degrees Celsius
    std::optional<double> cloudTenths;  // total cover, tenths (oktas converted, unrounded)
    std::optional<double> ceiling;      // m above ground; unlimitedCeiling when there is none
    std::optional<double> mixingHeight; // m, from a mixing_height_m column
    std::optional<int> stabilityClass;  // 1 to 7, from a stability_class column
};

struct ObservationFile {
    std::string path;
    Format format = Format::csv;
    std::optional<Station> station;  // from the file's header (TMY3, EPW)
    bool hasMixingColumn = false;
    bool hasClassColumn = false;
    std::vector<Observation> hours;  // in the order of the file
};

// The format recognised from the first lines of the file's text; an
// InputError when it is none of the three.
Format detectFormat(const std::string& path, const std::string& text);

// Reads a whole file.  `format` absent: recognised from the content.
// `station` serves to read local times of a CSV given with offsets; it may
// be absent.  Faults are InputErrors naming the file and line.
ObservationFile readObservations(const std::string& path, std::optional<Format> format,
                                 const std::optional<Station>& station);

// The same from text already read (the tests, and readObservations).
ObservationFile parseObservations(const std::string& path, const std::string& text, std::optional<Format> format,
                                  const std::optional<Station>& station);

// The contents of a file; an InputError when it cannot be read.
std::string readWholeFile(const std::string& path);

// A time stamp of the CSV formats: "YYYY-MM-DDTHH:MM[:SS]" (a space may
// stand for the T) in local standard time, or with "Z" or "+HH:MM"/"-HH:MM"
// after it, converted to local standard time by `utcOffset` when one is
// given.  Returns the local standard date and the hour 1 to 24 that ends at
// that time (00:00 is hour 24 of the day before); nullopt when the text is
// not such a stamp or not on the hour.
struct HourStampText {
    Date date;
    int hour = 0;
    bool hadOffset = false;
};
std::optional<HourStampText> parseIsoHour(const std::string& text, std::optional<double> utcOffset);

// A date "YYYY-MM-DD"; nullopt when the text is not one.
std::optional<Date> parseIsoDate(const std::string& text);

}  // namespace met
