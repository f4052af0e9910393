// The readers of the three input formats: NREL's TMY3 CSV, EnergyPlus EPW
// and a plain CSV with named columns.
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <string_view>

#include "met/csv_lines.hpp"
#include "met/errors.hpp"
#include "met/observations.hpp"
#include "met/physical_ranges.hpp"
#include "tools/number_text.hpp"

namespace met {

namespace {

using ranges::within;

// Succeeds when from_chars consumes the whole text: "12" gives 12, while "", "12a", " 5", "+5" and
// a number too large for int give nullopt. A leading minus parses, so a lower bound is the
// caller's matter.
std::optional<int> parseInteger(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the fields of one file's lines and says where a fault is.
class LineReader {
public:
    // The path is kept by reference and must outlive the reader. The fields are the reader's own,
    // so the line they came from need not stay alive.
    LineReader(const std::string& path, long line, std::vector<std::string> fields)
        : path_(path), line_(line), fields_(std::move(fields)) {}

    // Being noreturn, it lets callers dereference an optional right after a failed check has
    // called it.
    [[noreturn]] void fail(const std::string& message) const { throw InputError(path_, line_, message); }

    // A line too short for the index is a fault, unlike a field that is present but empty, which
    // the number readers take as missing. The message counts from 1: index 3 is reported as field
    // 4. The reference returned points into this reader and lasts as long as it does.
    const std::string& field(std::size_t index, const char* name) const {
        if (index >= fields_.size())
            fail("the line has " + std::to_string(fields_.size()) + " fields; " + name + " is field " +
                 std::to_string(index + 1));
        return fields_[index];
    }
    // A number, or nullopt for an empty field.
    std::optional<double> number(std::size_t index, const char* name) const {
        const std::string& text = field(index, name);
        if (text.empty()) return std::nullopt;
        // Text that does not parse is a fault in each format. The leniency of tmyValue covers
        // numbers out of range, not words.
        const std::optional<double> value = tools::parsedNumber(text);
        if (!value) fail(std::string(name) + " '" + text + "' is not a number");
        return value;
    }
    // A number that must lie in [low, high], or nullopt for an empty field.
    std::optional<double> numberWithin(std::size_t index, const char* name, double low, double high) const {
        const std::optional<double> value = number(index, name);
        // An empty field skips the range test, so a missing value never counts as out of range.
        if (value && !within(*value, low, high)) outOfRange(name, *value, low, high);
        return value;
    }
    [[noreturn]] void outOfRange(const char* name, double value, double low, double high) const {
        fail(fmt::format("{} {} is outside its physical range {} to {}", name, tools::decimalText(value, 6),
                         tools::decimalText(low, 6), tools::decimalText(high, 6)));
    }
    std::size_t size() const { return fields_.size(); }

private:
    const std::string& path_;
    long line_;
    std::vector<std::string> fields_;
};

// Returns names.size() when the name is absent, so callers compare with the size before they use
// the index. The match is exact in case and spacing, and the first of two equal names wins.
std::size_t columnOf(const std::vector<std::string>& names, std::string_view name) {
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? names.size() : static_cast<std::size_t>(at - names.begin());
}

// Hours are numbered 1 to 24, so an hour 0 in a TMY3 or EPW line is refused rather than moved to
// the day before. The CSV reader does without this check because parseIsoHour has already
// validated the date and turned hour 0 into hour 24.
void checkHour(const LineReader& reader, const Observation& hour) {
    if (!isValidDate(hour.date)) reader.fail("the date is not a date of the calendar");
    if (hour.hour < 1 || hour.hour > 24) reader.fail("the hour " + std::to_string(hour.hour) + " is not 1 to 24");
}

// A number with the TMY3 rule for missing values: an empty field or a value
// outside the physical range.
std::optional<double> tmyValue(const LineReader& reader, std::size_t index, const char* name, double low,
                               double high) {
    const std::optional<double> value = reader.number(index, name);
    // The value is dropped without a message, where numberWithin would stop the run.
    if (value && !within(*value, low, high)) return std::nullopt;
    return value;
}

// Ceiling codes shared by TMY3 and EPW: 77777 unlimited, 88888 cirroform.
bool isUnlimitedCode(double value) { return value == 77777.0 || value == 88888.0; }

// ---- TMY3 -------------------------------------------------------------

// The station of a header line: latitude, longitude and UTC offset at the
// fields given; `layout` says what the line should hold.
Station stationFromFields(const LineReader& header, std::size_t latitude, std::size_t longitude,
                          std::size_t offset, const char* layout) {
    double values[3] = {0.0, 0.0, 0.0};
    const std::size_t indices[3] = {latitude, longitude, offset};
    for (std::size_t i = 0; i < 3; ++i) {
        // The size is tested first so that a short header ends in the message about the layout,
        // not in field()'s message about a missing field. This is why the name passed to field()
        // can be empty.
        const std::optional<double> value =
            indices[i] < header.size() ? tools::parsedNumber(header.field(indices[i], "")) : std::nullopt;
        if (!value) header.fail(std::string("the header line names no station: ") + layout);
        values[i] = *value;
    }
    // The UTC offset is in hours. This test also catches a header whose fields are numbers but
    // stand in another order, when one of them leaves its range.
    if (!within(values[0], -90.0, 90.0) || !within(values[1], -180.0, 180.0) || !within(values[2], -12.0, 14.0))
        header.fail(std::string("the header line's station is not a place on the earth: ") + layout);
    return {values[0], values[1], values[2]};
}

ObservationFile readTmy3(const std::string& path, const std::vector<CsvLine>& lines) {
    ObservationFile file{path, Format::tmy3, {}, false, false, {}};
    if (lines.empty()) throw InputError(path, 0, "the file is empty");
    // These indices count from 0: latitude is field 4, longitude field 5 and the UTC offset field
    // 3, the order in which stationFromFields takes them.
    file.station = stationFromFields(LineReader(path, lines[0].line, lines[0].fields), 4, 5, 3,
                                     "a TMY3 header holds id, name, state, UTC offset, latitude, longitude, elevation");
    if (lines.size() < 2) throw InputError(path, lines[0].line, "the file ends after its header line");
    const std::vector<std::string>& names = lines[1].fields;
    // Columns are found by name, so their order in the file does not matter. The order of this
    // list does: column[0] to column[6] below stand for these entries in turn, and the array size
    // and loop bound of 7 must change with it.
    static constexpr const char* wanted[] = {"Date (MM/DD/YYYY)", "Time (HH:MM)", "TotCld (tenths)", "CeilHgt (m)",
                                             "Wdir (degrees)", "Wspd (m/s)", "Dry-bulb (C)"};
    std::size_t column[7];
    for (int i = 0; i < 7; ++i) {
        column[i] = columnOf(names, wanted[i]);
        if (column[i] == names.size())
            throw InputError(path, lines[1].line, std::string("no column '") + wanted[i] + "'");
    }
    for (std::size_t n = 2; n < lines.size(); ++n) {
        const LineReader reader(path, lines[n].line, lines[n].fields);
        Observation hour;
        hour.line = lines[n].line;
        const std::string& date = reader.field(column[0], "the date");
        const std::string& time = reader.field(column[1], "the time");
        int month = 0, day = 0, year = 0, hh = 0, mm = 0;
        char slash1 = 0, slash2 = 0, colon = 0;
        std::istringstream dateText(date), timeText(time);
        // The separators are read as characters and compared, and the final get() must meet the
        // end of the text. So "01/02/1999x" and "01-02-1999" both fail.
        if (!(dateText >> month >> slash1 >> day >> slash2 >> year) || slash1 != '/' || slash2 != '/' ||
            dateText.get() != EOF)
            reader.fail("the date '" + date + "' is not MM/DD/YYYY");
        if (!(timeText >> hh >> colon >> mm) || colon != ':' || timeText.get() != EOF)
            reader.fail("the time '" + time + "' is not HH:MM");
        // An observation stands for a whole hour, so 13:30 is refused instead of being rounded.
        if (mm != 0) reader.fail("the time '" + time + "' is not on the hour");
        hour.date = {year, month, day};
        hour.hour = hh;
        checkHour(reader, hour);
        hour.cloudTenths = tmyValue(reader, column[2], "the total cloud cover", 0.0, ranges::tenthsMax);
        // Read as a plain number rather than through tmyValue, because the codes for an unlimited
        // ceiling must be recognised before the range test. Any other value outside the range
        // leaves the ceiling unset, that is, missing.
        const std::optional<double> ceiling = reader.number(column[3], "the ceiling height");
        if (ceiling && isUnlimitedCode(*ceiling)) hour.ceiling = unlimitedCeiling;
        else if (ceiling && within(*ceiling, 0.0, ranges::ceilingMax)) hour.ceiling = ceiling;
        hour.windFrom = tmyValue(reader, column[4], "the wind direction", 0.0, ranges::directionMax);
        hour.windSpeed = tmyValue(reader, column[5], "the wind speed", 0.0, ranges::speedMax);
        hour.temperature =
            tmyValue(reader, column[6], "the dry-bulb temperature", ranges::temperatureMin, ranges::temperatureMax);
        file.hours.push_back(hour);
    }
    return file;
}

// ---- EPW --------------------------------------------------------------

constexpr long epwHeaderLines = 8;

// Takes lines[0] without a test, so the caller must pass at least one line; parseObservations sees
// to that. In contrast to TMY3, a value that is neither a missing code nor within its range is a
// fault.
ObservationFile readEpw(const std::string& path, const std::vector<CsvLine>& lines) {
    ObservationFile file{path, Format::epw, {}, false, false, {}};
    // Header fields are indexed from 0 here, while the data columns below are given from 1 and
    // converted by at().
    file.station = stationFromFields(LineReader(path, lines[0].line, lines[0].fields), 6, 7, 8,
                                     "an EPW LOCATION line holds city, state, country, source, WMO, latitude, "
                                     "longitude, UTC offset, elevation");
    for (const CsvLine& line : lines) {
        if (line.line <= epwHeaderLines) continue;
        const long lineNumber = line.line;
        const LineReader reader(path, lineNumber, line.fields);
        // The 1-based columns of the EPW data line.
        auto at = [](std::size_t column) { return column - 1; };
        auto integer = [&](std::size_t column, const char* name) {
            const std::optional<double> value = reader.number(at(column), name);
            // The parts of the date have no missing code, so an empty field fails here too. A
            // value written as 7.0 passes as 7; 7.5 does not.
            if (!value || *value != std::floor(*value)) reader.fail(std::string(name) + " is not a whole number");
            return static_cast<int>(*value);
        };
        Observation hour;
        hour.line = lineNumber;
        hour.date = {integer(1, "the year"), integer(2, "the month"), integer(3, "the day")};
        hour.hour = integer(4, "the hour");
        checkHour(reader, hour);
        // Each value with its own missing code.
        auto value = [&](std::size_t column, const char* name, double missingFrom, double low, double high) {
            std::optional<double> v = reader.number(at(column), name);
            // Tested before the range, so that a missing code does not end as a fault. For wind
            // speed, 999.0 and above is missing; a smaller value goes on to the range check.
            if (!v || *v >= missingFrom) return std::optional<double>();
            if (!within(*v, low, high)) reader.outOfRange(name, *v, low, high);
            return v;
        };
        hour.temperature = value(7, "the dry-bulb temperature", 99.9, ranges::temperatureMin, ranges::temperatureMax);
        hour.windFrom = value(21, "the wind direction", 999.0, 0.0, ranges::directionMax);
        hour.windSpeed = value(22, "the wind speed", 999.0, 0.0, ranges::speedMax);
        hour.cloudTenths = value(23, "the total sky cover", 99.0, 0.0, ranges::tenthsMax);
        const std::optional<double> ceiling = reader.number(at(26), "the ceiling height");
        // Both codes lie below the 99999.0 tested next, so they must be taken out first or they
        // would go on to the range check as heights in metres.
        if (ceiling && isUnlimitedCode(*ceiling)) {
            // From 99999.0 up, as with an empty field, neither branch is taken and the ceiling
            // stays missing.
            hour.ceiling = unlimitedCeiling;
        } else if (ceiling && *ceiling < 99999.0) {
            if (!within(*ceiling, 0.0, ranges::ceilingMax))
                reader.outOfRange("the ceiling height", *ceiling, 0.0, ranges::ceilingMax);
            hour.ceiling = ceiling;
        }
        file.hours.push_back(hour);
    }
    return file;
}

// ---- plain CSV --------------------------------------------------------

ObservationFile readCsv(const std::string& path, const std::vector<CsvLine>& lines,
                        const std::optional<Station>& station) {
    ObservationFile file{path, Format::csv, {}, false, false, {}};
    const std::vector<std::string>& names = lines[0].fields;
    const long headerLine = lines[0].line;
    // Turns columnOf's "size means absent" into an optional, so the tests below cannot take an
    // absent column for an index.
    auto optionalColumn = [&](std::string_view name) {
        const std::size_t at = columnOf(names, name);
        return at == names.size() ? std::optional<std::size_t>() : std::optional<std::size_t>(at);
    };
    auto requiredColumn = [&](std::string_view name) {
        const std::optional<std::size_t> at = optionalColumn(name);
        if (!at) throw InputError(path, headerLine, "no column '" + std::string(name) + "'");
        return *at;
    };
    // A missing required column stops the run here, before any hour is read, with the header's
    // line number.
    const std::size_t time = requiredColumn("time");
    const std::size_t windFrom = requiredColumn("wind_from_deg");
    const std::size_t windSpeed = requiredColumn("wind_speed_ms");
    const std::size_t temperature = requiredColumn("temperature_c");
    const std::optional<std::size_t> mixing = optionalColumn("mixing_height_m");
    const std::optional<std::size_t> classes = optionalColumn("stability_class");
    std::optional<std::size_t> tenths = optionalColumn("cloud_tenths");
    std::optional<std::size_t> oktas = optionalColumn("cloud_oktas");
    std::optional<std::size_t> ceiling = optionalColumn("ceiling_m");
    // Cloud and ceiling serve Turner's method only: a file that brings its
    // own classes needs neither.
    if (!classes) {
        if (!tenths && !oktas) throw InputError(path, headerLine, "no column 'cloud_tenths' or 'cloud_oktas'");
        // Called for its exception alone: the column is known to be absent at this point.
        if (!ceiling) requiredColumn("ceiling_m");
    }
    // This holds with a class column as well. Both columns would write cloudTenths, and the oktas
    // would silently overwrite the tenths.
    if (tenths && oktas) throw InputError(path, headerLine, "both 'cloud_tenths' and 'cloud_oktas': give one");
    // These flags say that the column exists, not that it has values: single hours may still have
    // an empty mixing height or class.
    file.hasMixingColumn = mixing.has_value();
    file.hasClassColumn = classes.has_value();

    for (std::size_t n = 1; n < lines.size(); ++n) {
        const LineReader reader(path, lines[n].line, lines[n].fields);
        Observation hour;
        hour.line = lines[n].line;
        const std::string& stamp = reader.field(time, "the time");
        // With a station, a stamp such as 18:00Z is shifted to local standard time. A stamp
        // without an offset is taken as local standard time already.
        const std::optional<HourStampText> parsed =
            parseIsoHour(stamp, station ? std::optional<double>(station->utcOffset) : std::nullopt);
        if (!parsed) reader.fail("the time '" + stamp + "' is not an ISO time on the hour (YYYY-MM-DDTHH:MM)");
        // Must stay ahead of the use of the parsed date and hour: without a station parseIsoHour
        // returns them unshifted.
        if (parsed->hadOffset && !station)
            reader.fail("the time '" + stamp + "' has an offset from UTC: --station gives the local standard time");
        hour.date = parsed->date;
        hour.hour = parsed->hour;
        hour.windFrom = reader.numberWithin(windFrom, "wind_from_deg", 0.0, ranges::directionMax);
        hour.windSpeed = reader.numberWithin(windSpeed, "wind_speed_ms", 0.0, ranges::speedMax);
        hour.temperature =
            reader.numberWithin(temperature, "temperature_c", ranges::temperatureMin, ranges::temperatureMax);
        if (tenths) hour.cloudTenths = reader.numberWithin(*tenths, "cloud_tenths", 0.0, ranges::tenthsMax);
        if (oktas) {
            const std::optional<double> value = reader.numberWithin(*oktas, "cloud_oktas", 0.0, ranges::oktasMax);
            // Eighths to tenths: 4 oktas become 5.0 tenths and 8 become 10.0. An empty field
            // leaves the cloud cover missing.
            if (value) hour.cloudTenths = *value * 10.0 / 8.0;
        }
        if (ceiling) {
            const std::string& text = reader.field(*ceiling, "ceiling_m");
            // The word is compared before the field is read as a number, which would otherwise
            // reject it.
            if (text == "unlimited") hour.ceiling = unlimitedCeiling;
            else hour.ceiling = reader.numberWithin(*ceiling, "ceiling_m", 0.0, ranges::ceilingMax);
        }
        if (mixing) hour.mixingHeight = reader.numberWithin(*mixing, "mixing_height_m", 0.0, ranges::mixingHeightMax);
        if (classes) {
            const std::string& text = reader.field(*classes, "stability_class");
            if (!text.empty()) {
                const std::optional<int> value = parseInteger(text);
                // Class 7 is accepted and kept as 7 in the observation. An empty field was passed
                // over above and leaves the class unset.
                if (!value || *value < 1 || *value > 7)
                    reader.fail("stability_class '" + text + "' is not a class 1 to 7");
                hour.stabilityClass = value;
            }
        }
        file.hours.push_back(hour);
    }
    return file;
}

// The order of the tests matters: the opening of an EPW or TMY3 file is specific, while a column
// called "time" is the loosest sign and is tried last. For TMY3 the second line decides, so a file
// of one line cannot be recognised as such.
Format detectFormat(const std::string& path, const std::vector<CsvLine>& lines) {
    if (lines.empty()) throw InputError(path, 0, "the file is empty");
    if (lines[0].text.starts_with("LOCATION,")) return Format::epw;
    if (lines.size() >= 2 && lines[1].text.starts_with("Date (MM/DD/YYYY),")) return Format::tmy3;
    const std::vector<std::string>& names = lines[0].fields;
    if (std::find(names.begin(), names.end(), "time") != names.end()) return Format::csv;
    throw InputError(path, lines[0].line,
                     "not a known format: neither TMY3 (a station line, then 'Date (MM/DD/YYYY),...'), EPW "
                     "('LOCATION,...') nor CSV with a 'time' column");
}

// One run takes one year: the hours must follow each other by month, day
// and hour (the years of a typical year's months differ).
void checkOrder(const ObservationFile& file) {
    for (std::size_t i = 1; i < file.hours.size(); ++i) {
        const Observation& before = file.hours[i - 1];
        const Observation& hour = file.hours[i];
        // The tuple compares month first, then day, then hour, so 01/31 hour 24 comes before 02/01
        // hour 1. Leaving out the year lets a typical year pass, but a file that runs from
        // December into January is out of order.
        const auto key = [](const Observation& o) { return std::tuple(o.date.month, o.date.day, o.hour); };
        // The order must rise strictly, but neighbours need not be one hour apart: gaps pass.
        if (key(hour) > key(before)) continue;
        throw InputError(file.path, hour.line,
                         fmt::format("{}: {:02d}/{:02d} hour {} after {:02d}/{:02d} hour {} of line {}",
                                     key(hour) == key(before) ? "the hour is duplicated" : "the hour is out of order",
                                     hour.date.month, hour.date.day, hour.hour, before.date.month, before.date.day,
                                     before.hour, before.line));
    }
}

}  // namespace

const char* formatName(Format format) {
    switch (format) {
    case Format::tmy3: return "tmy3";
    case Format::epw: return "epw";
    case Format::csv: return "csv";
    }
    // Reached only with a value outside the enumerators; the switch has a case for each of the
    // three formats.
    return "";
}

Format detectFormat(const std::string& path, const std::string& text) {
    // Cuts the text before its second newline, as the first two lines are enough to tell the
    // formats apart. With no newline, find gives npos, npos + 1 wraps to 0, the second search
    // fails too and substr takes the whole text.
    return detectFormat(path, csvLines(text.substr(0, text.find('\n', text.find('\n') + 1))));
}

// Splits the text into lines, picks the reader, then checks the result as a whole. A format given
// by the caller is used without looking at the content. The station reaches the CSV reader alone;
// the other two take theirs from the file's header.
ObservationFile parseObservations(const std::string& path, const std::string& text, std::optional<Format> format,
                                  const std::optional<Station>& station) {
    const std::vector<CsvLine> lines = csvLines(text);
    // The readers and the format test look at lines[0], so this must come before them.
    if (lines.empty()) throw InputError(path, 0, "the file is empty");
    const Format chosen = format ? *format : detectFormat(path, lines);
    ObservationFile file;
    switch (chosen) {
    case Format::tmy3: file = readTmy3(path, lines); break;
    case Format::epw: file = readEpw(path, lines); break;
    case Format::csv: file = readCsv(path, lines, station); break;
    }
    // A file with headers but no data lines ends here; checkOrder would let it pass, having no
    // pair to compare.
    if (file.hours.empty()) throw InputError(path, 0, "the file holds no hour");
    checkOrder(file);
    return file;
}

std::string readWholeFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, with no translation of line ends by the platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path, 0, "cannot open the file");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw InputError(path, 0, "cannot read the file");
    return text;
}

ObservationFile readObservations(const std::string& path, std::optional<Format> format,
                                 const std::optional<Station>& station) {
    return parseObservations(path, readWholeFile(path), format, station);
}

std::optional<Date> parseIsoDate(const std::string& text) {
    // The length is tested first, which makes the fixed positions below valid. Month and day need
    // two characters each: "2021-3-1" is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = parseInteger(std::string_view(text).substr(0, 4));
    const auto month = parseInteger(std::string_view(text).substr(5, 2));
    const auto day = parseInteger(std::string_view(text).substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    const Date date{*year, *month, *day};
    if (!isValidDate(date)) return std::nullopt;
    return date;
}

// Reads a stamp on the hour and names the hour by its end, in local standard time when an offset
// can be applied. "2021-03-01T00:00" gives hour 24 of 28 February, and "2021-03-01T24:00" gives
// hour 24 of 1 March. Text of another shape, or a time off the hour, gives nullopt.
std::optional<HourStampText> parseIsoHour(const std::string& text, std::optional<double> utcOffset) {
    // Sixteen characters reach through the minutes, so the fixed positions read below exist.
    if (text.size() < 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
    const std::optional<Date> date = parseIsoDate(text.substr(0, 10));
    const auto hh = parseInteger(std::string_view(text).substr(11, 2));
    const auto mm = parseInteger(std::string_view(text).substr(14, 2));
    if (!date || !hh || !mm || *hh < 0 || *hh > 24 || *mm != 0) return std::nullopt;
    std::string_view rest = std::string_view(text).substr(16);
    // Seconds may be written if they are zero. Any others stay in `rest`, match no form of offset
    // and are refused.
    if (rest.starts_with(":00")) rest.remove_prefix(3);
    std::optional<double> offset;
    if (rest == "Z") {
        offset = 0.0;
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
        const auto oh = parseInteger(rest.substr(1, 2));
        const auto om = parseInteger(rest.substr(4, 2));
        if (!oh || !om || *om >= 60) return std::nullopt;
        // The sign applies to hours and minutes together: "-05:30" is -(5 + 0.5) = -5.5 hours.
        offset = (rest[0] == '-' ? -1.0 : 1.0) * (*oh + *om / 60.0);
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    // Minutes from the start of the stamp's date, in local standard time.
    double minutes = *hh * 60.0;
    if (offset) {
        // Without the station's offset the stamp cannot be shifted, so the date stays as written.
        // hadOffset is true to tell the caller so, and readCsv then refuses the stamp.
        if (!utcOffset) return HourStampText{*date, *hh == 0 ? 24 : *hh, true};
        // The stamp's offset is taken off to reach UTC and the station's added. For 18:00Z at a
        // station of -5 hours: 1080 - 300 = 780 minutes, hour 13.
        minutes += (*utcOffset - *offset) * 60.0;
    }
    // A whole hour in UTC need not be one at the station: 18:00Z at +5.5 hours gives 1410 minutes,
    // or 23:30, and is refused.
    if (minutes != std::floor(minutes / 60.0) * 60.0) return std::nullopt;  // not on the hour in standard time
    std::int64_t days = daysFromCivil(*date);
    auto hours = static_cast<std::int64_t>(minutes / 60.0);
    // Integer division truncates toward zero, so a negative remainder needs one day less. 03:00Z
    // at -5 hours gives -2 hours: -2 / 24 is 0, less 1 is the day before, and the next line turns
    // -2 into 22.
    days += hours / 24 - (hours % 24 < 0 ? 1 : 0);
    hours = ((hours % 24) + 24) % 24;
    // The hour ending at 00:00 is hour 24 of the day before.
    if (hours == 0) {
        hours = 24;
        days -= 1;
    }
    return HourStampText{civilFromDays(days), static_cast<int>(hours), offset.has_value()};
}

}  // namespace met
