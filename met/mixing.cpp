/*
 * Reads mixing heights or radiosonde soundings from CSV and works out a height for a given time.
 * Soundings are chosen by nearestSounding and turned into a height by holzworthHeight, from a
 * surface temperature. Heights of a day become anchors in time through addDayAnchors, and mixingAt
 * interpolates between them, which needs them in order of time. An unknown height stays an empty
 * optional throughout, while input text that cannot be used raises an InputError with its line.
 */
#include "met/mixing.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string_view>

#include "met/csv_lines.hpp"
#include "met/errors.hpp"
#include "met/observations.hpp"
#include "met/physical_ranges.hpp"
#include "tools/number_text.hpp"

namespace met {

namespace {

// The records of a file; an InputError when there is none.
std::vector<CsvLine> fileLines(const std::string& path) {
    std::vector<CsvLine> lines = csvLines(readWholeFile(path));
    if (lines.empty()) throw InputError(path, 0, "the file is empty");
    return lines;
}

// The index of each wanted column in the header line; an InputError names
// the first that is absent unless it is optional.
std::vector<std::optional<std::size_t>> columns(const std::string& path, long line,
                                                const std::vector<std::string>& names,
                                                std::initializer_list<std::pair<const char*, bool>> wanted) {
    std::vector<std::optional<std::size_t>> found;
    for (const auto& [name, required] : wanted) {
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) {
            if (required) throw InputError(path, line, std::string("no column '") + name + "'");
            found.emplace_back();
        } else {
            found.emplace_back(static_cast<std::size_t>(at - names.begin()));
        }
    }
    return found;
}

// One field as a number from `low` to `high`. A row too short to reach the column counts as an
// empty field, which gives nothing where allowEmpty is set and an InputError otherwise, so a
// caller that passes false may dereference the result at once.
std::optional<double> numberField(const std::string& path, long line, const std::vector<std::string>& fields,
                                  std::size_t index, const char* name, double low, double high, bool allowEmpty) {
    if (index >= fields.size() || fields[index].empty()) {
        if (allowEmpty) return std::nullopt;
        throw InputError(path, line, std::string(name) + " is empty");
    }
    const std::optional<double> parsed = tools::parsedNumber(fields[index]);
    if (!parsed) throw InputError(path, line, std::string(name) + " '" + fields[index] + "' is not a number");
    const double value = *parsed;
    if (!ranges::within(value, low, high)) {
        throw InputError(path, line,
                         fmt::format("{} {} is outside its physical range {} to {}", name, tools::decimalText(value, 6),
                                     tools::decimalText(low, 6), tools::decimalText(high, 6)));
    }
    return value;
}

// "YYYY-MM-DDTHH:MM[:SS][Z]" (a space may stand for the T) as hours since
// 1970-01-01 00:00 UTC.
std::optional<double> parseUtcTime(const std::string& text) {
    // The fixed positions read here and below exist only in a text of at least 16 characters, the
    // length of "YYYY-MM-DDTHH:MM".
    if (text.size() < 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':') return std::nullopt;
    const std::optional<Date> date = parseIsoDate(text.substr(0, 10));
    std::string_view rest = std::string_view(text).substr(16);
    // Seconds are accepted only as :00 and the zone only as Z or +00:00; any other remainder is
    // refused. "2020-01-01T12:30:00Z" leaves ":00Z", then "Z", then nothing.
    if (rest.starts_with(":00")) rest.remove_prefix(3);
    if (rest == "Z" || rest == "+00:00") rest = {};
    if (!date || !rest.empty()) return std::nullopt;
    const std::string hh = text.substr(11, 2);
    const std::string mm = text.substr(14, 2);
    // Both pairs must be digits before std::stoi sees them, as it would accept a sign or a leading
    // blank and throw on other text.
    if (hh.find_first_not_of("0123456789") != std::string::npos ||
        mm.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int hours = std::stoi(hh);
    const int minutes = std::stoi(mm);
    if (hours > 23 || minutes > 59) return std::nullopt;
    // For example, 1970-01-02 at 06:30 gives 1 * 24 + 6 + 0.5 = 30.5.
    return static_cast<double>(daysFromCivil(*date)) * 24.0 + hours + minutes / 60.0;
}

}  // namespace

std::map<Date, DayMixing> readMixingFile(const std::string& path) {
    const auto lines = fileLines(path);
    const long headerLine = lines.front().line;
    const auto column = columns(path, headerLine, lines.front().fields,
                                {{"date", true},
                                 {"morning_m", true},
                                 {"afternoon_m", true},
                                 {"urban_morning_m", false},
                                 {"urban_afternoon_m", false}});
    // Below, column[3] alone decides whether both urban columns are read, so column[4] must be
    // present whenever it is.
    if (column[3].has_value() != column[4].has_value())
        throw InputError(path, headerLine, "'urban_morning_m' and 'urban_afternoon_m' come together");
    std::map<Date, DayMixing> days;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const long line = lines[i].line;
        const std::vector<std::string>& fields = lines[i].fields;
        const std::string dateText = *column[0] < fields.size() ? fields[*column[0]] : "";
        const std::optional<Date> date = parseIsoDate(dateText);
        if (!date) throw InputError(path, line, "the date '" + dateText + "' is not YYYY-MM-DD");
        DayMixing day;
        day.line = line;
        day.morning = numberField(path, line, fields, *column[1], "morning_m", 0.0, ranges::mixingHeightMax, true);
        day.afternoon = numberField(path, line, fields, *column[2], "afternoon_m", 0.0, ranges::mixingHeightMax, true);
        if (column[3]) {
            day.urbanMorning =
                numberField(path, line, fields, *column[3], "urban_morning_m", 0.0, ranges::mixingHeightMax, true);
            day.urbanAfternoon =
                numberField(path, line, fields, *column[4], "urban_afternoon_m", 0.0, ranges::mixingHeightMax, true);
        } else {
            day.urbanMorning = day.morning;
            day.urbanAfternoon = day.afternoon;
        }
        // emplace leaves an existing entry alone, so on a repeated date `at` is the earlier day
        // and the message can name its line.
        const auto [at, inserted] = days.emplace(*date, day);
        if (!inserted)
            throw InputError(path, line, "the date " + dateText + " is given twice (first on line " +
                                             std::to_string(at->second.line) + ")");
    }
    return days;
}

// Consecutive rows with the same time form one sounding, which keeps the line of its first row.
// Times must not go back and heights must rise strictly within a sounding, so the result is in
// order of time and every sounding has at least one level.
std::vector<Sounding> readSoundings(const std::string& path) {
    const auto lines = fileLines(path);
    const long headerLine = lines.front().line;
    const auto column = columns(path, headerLine, lines.front().fields,
                                {{"time_utc", true}, {"pressure_hpa", true}, {"height_m", true}, {"temperature_c", true}});
    std::vector<Sounding> soundings;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const long line = lines[i].line;
        const std::vector<std::string>& fields = lines[i].fields;
        const std::string timeText = *column[0] < fields.size() ? fields[*column[0]] : "";
        const std::optional<double> time = parseUtcTime(timeText);
        if (!time) throw InputError(path, line, "the time '" + timeText + "' is not YYYY-MM-DDTHH:MM in UTC");
        SoundingLevel level;
        level.pressure = *numberField(path, line, fields, *column[1], "pressure_hpa", 1.0, 1100.0, false);
        level.height = *numberField(path, line, fields, *column[2], "height_m", -500.0, 40000.0, false);
        level.temperature = *numberField(path, line, fields, *column[3], "temperature_c", -120.0, 60.0, false);
        if (soundings.empty() || soundings.back().hoursUtc != *time) {
            if (!soundings.empty() && *time < soundings.back().hoursUtc)
                throw InputError(path, line, "the sounding of " + timeText + " comes after a later one");
            soundings.push_back({*time, line, {}});
        } else if (level.height <= soundings.back().levels.back().height) {
            throw InputError(path, line, "the level is not above the one before it");
        }
        soundings.back().levels.push_back(level);
    }
    return soundings;
}

// The height above the lowest level at which a parcel with the surface temperature, rising along a
// dry adiabat, meets the measured profile. Both are compared as potential temperatures, the
// parcel's taken at the lowest level's pressure. Nothing is returned without levels, or when the
// profile stays below the parcel up to its top.
std::optional<double> holzworthHeight(const Sounding& sounding, double surfaceTemperature) {
    const std::vector<SoundingLevel>& levels = sounding.levels;
    if (levels.empty()) return std::nullopt;
    auto potential = [](double temperatureC, double pressure) {
        return (temperatureC + 273.15) * std::pow(1000.0 / pressure, kappa);
    };
    const double parcel = potential(surfaceTemperature, levels.front().pressure);
    if (potential(levels.front().temperature, levels.front().pressure) >= parcel) return 0.0;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const double below = potential(levels[i - 1].temperature, levels[i - 1].pressure);
        const double above = potential(levels[i].temperature, levels[i].pressure);
        if (above < parcel) continue;
        // Every earlier level was below the parcel, so below < parcel <= above and the divisor is
        // positive. With 290 K at 100 m, 294 K at 500 m and a parcel of 292 K the crossing is at
        // 300 m, which is 200 m over a lowest level at 100 m.
        const double height = levels[i - 1].height +
                              (parcel - below) * (levels[i].height - levels[i - 1].height) / (above - below);
        return height - levels.front().height;
    }
    return std::nullopt;
}

// The index of the sounding closest in time, or nothing when none is at most `within` hours away.
// On a tie the earlier in the list wins: with soundings at 0 and 12 and `within` at 6, hour 6
// picks the one at 0.
std::optional<std::size_t> nearestSounding(const std::vector<Sounding>& soundings, double hoursUtc, double within) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < soundings.size(); ++i) {
        const double distance = std::fabs(soundings[i].hoursUtc - hoursUtc);
        if (distance <= within && (!best || distance < std::fabs(soundings[*best].hoursUtc - hoursUtc))) best = i;
    }
    return best;
}

// Appends three anchors: the morning height at sunrise, then the afternoon height at 14 h and
// again at sunset. The repeat keeps the height level through the afternoon, and from sunset it
// moves towards the next day's morning value. Days must be added in order, since mixingAt searches
// the anchors by time.
void addDayAnchors(std::vector<MixingAnchor>& anchors, double dayStart, const SunTimes& sun,
                   std::optional<double> morning, std::optional<double> afternoon) {
    constexpr double afternoonHour = 14.0;
    // These hours serve on a day when the sun does not both rise and set.
    double sunrise = 6.0;
    double sunset = 18.0;
    if (sun.kind == SunTimes::Kind::risesAndSets) {
        sunrise = sun.sunrise;
        sunset = sun.sunset;
    }
    // Kept in order where the day is short: the afternoon anchor no later
    // than sunset, the morning one no later than the afternoon one.
    const double afternoonAt = std::min(afternoonHour, sunset);
    sunrise = std::min(sunrise, afternoonAt);
    anchors.push_back({dayStart + sunrise, morning});
    anchors.push_back({dayStart + afternoonAt, afternoon});
    anchors.push_back({dayStart + sunset, afternoon});
}

// Linear between anchors, and held at the first or last value outside them. With 500 at hour 6 and
// 1300 at hour 14, hour 10 gives 500 + 800 * 4 / 8 = 900.
std::optional<double> mixingAt(const std::vector<MixingAnchor>& anchors, double time) {
    if (anchors.empty()) return std::nullopt;
    if (time <= anchors.front().time) return anchors.front().value;
    if (time >= anchors.back().time) return anchors.back().value;
    // The returns above leave `time` strictly between the first and last anchors, so the one found
    // exists and has a predecessor. It is later than `time` and the predecessor is not, so the
    // divisor below is positive even where anchors share a time.
    const auto after = std::upper_bound(anchors.begin(), anchors.end(), time,
                                        [](double t, const MixingAnchor& anchor) { return t < anchor.time; });
    const MixingAnchor& a = *(after - 1);
    const MixingAnchor& b = *after;
    // An exact hit is answered before the test for unknown values, so a known anchor counts even
    // when the next one is unknown.
    if (time == a.time) return a.value;
    if (!a.value || !b.value) return std::nullopt;
    return *a.value + (*b.value - *a.value) * (time - a.time) / (b.time - a.time);
}

}  // namespace met
