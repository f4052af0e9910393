/*
 * Turns the observations of a file into the hourly values and day records of a run.
 * prepareObservations first settles the station, the year label and the sources of classes and
 * mixing heights, and reads the side files. It then goes through the hours once in the order of
 * the file, carrying the last flow vectors along for calms and collecting the anchors of the
 * mixing heights. A second pass interpolates the heights, and a third packs the hours into records
 * of 24, from which the counts are taken. Whatever an hour lacks stays at its missing value, while
 * a gap in a side file that must cover the observations is an InputError.
 */
#include "met/preparation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "met/csv_lines.hpp"
#include "met/errors.hpp"
#include "met/mixing.hpp"
#include "met/solar.hpp"
#include "met/turner.hpp"
#include "pre/preprocessor.hpp"

namespace met {

namespace {

std::string dateText(const Date& date) { return fmt::format("{:04d}-{:02d}-{:02d}", date.year, date.month, date.day); }

// The classes of a --classes file by date and hour.
using ClassTable = std::map<std::pair<Date, int>, int>;

// Reads the whole table before any hour is looked up. The three columns may stand in any order and
// among others, because they are found by their names in the first line. Each fault ends the
// reading with an InputError.
ClassTable readClassesFile(const std::string& path) {
    const std::vector<CsvLine> lines = csvLines(readWholeFile(path));
    if (lines.empty()) throw InputError(path, 0, "the file is empty");
    std::array<std::size_t, 3> column{};
    static constexpr const char* names[3] = {"date", "hour", "stability_class"};
    const std::vector<std::string>& header = lines.front().fields;
    for (std::size_t k = 0; k < 3; ++k) {
        column[k] = static_cast<std::size_t>(std::find(header.begin(), header.end(), names[k]) - header.begin());
        // find gives the end of the header when the name is not there, which is an index equal to
        // the header's size.
        if (column[k] == header.size())
            throw InputError(path, lines.front().line, std::string("no column '") + names[k] + "'");
    }
    ClassTable classes;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const long number = lines[i].line;
        const std::vector<std::string>& fields = lines[i].fields;
        // A line with too few fields gives an empty text here, which the checks of the date and
        // the numbers then refuse.
        auto field = [&](std::size_t k) { return column[k] < fields.size() ? fields[column[k]] : std::string(); };
        const std::optional<Date> date = parseIsoDate(field(0));
        if (!date) throw InputError(path, number, "the date '" + field(0) + "' is not YYYY-MM-DD");
        // Accepts a field only when all of it is a whole number in the range: "3.0", "+3" and "3 "
        // are refused, since from_chars stops before the end of the text or does not start at all.
        auto whole = [&](std::size_t k, int low, int high, const char* what) {
            const std::string text = field(k);
            int value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
                value > high)
                throw InputError(path, number, std::string(what) + " '" + text + "' is not " + std::to_string(low) +
                                                   " to " + std::to_string(high));
            return value;
        };
        const int hour = whole(1, 1, 24, "the hour");
        const int stability = whole(2, 1, 7, "the class");
        // emplace leaves an existing entry alone and reports it, so a repeated hour is a fault
        // even when both lines give the same class.
        if (!classes.emplace(std::pair(*date, hour), stability).second)
            throw InputError(path, number, "the hour " + field(0) + " " + std::to_string(hour) + " is given twice");
    }
    return classes;
}

// Classes 6 and 7 are written as one; 1 to 6 pass unchanged.
std::int32_t writtenClass(int stability) { return stability == 7 ? 6 : stability; }

// The surface temperatures of each day for Holzworth's method: the lowest of
// 02-06 LST and the highest of 12-16 LST.
struct SurfaceTemperatures {
    std::optional<double> morningMinimum;
    std::optional<double> afternoonMaximum;
};

// A date gets an entry with its first temperature at any hour, so a date without any temperature
// is absent from the result. A date with temperatures only outside the two spans has an entry with
// both values empty.
std::map<Date, SurfaceTemperatures> surfaceTemperatures(const ObservationFile& observations) {
    std::map<Date, SurfaceTemperatures> days;
    for (const Observation& hour : observations.hours) {
        if (!hour.temperature) continue;
        SurfaceTemperatures& day = days[hour.date];
        // The hours are named by their end, and both limits count: the stamps 02:00 to 06:00, five
        // values at most.
        if (hour.hour >= 2 && hour.hour <= 6)
            day.morningMinimum = day.morningMinimum ? std::min(*day.morningMinimum, *hour.temperature) : *hour.temperature;
        if (hour.hour >= 12 && hour.hour <= 16)
            day.afternoonMaximum =
                day.afternoonMaximum ? std::max(*day.afternoonMaximum, *hour.temperature) : *hour.temperature;
    }
    return days;
}

// Holzworth's morning and afternoon heights of each date of the observations,
// both from the sounding nearest 06 LST of the day (within 12 hours).
std::map<Date, DayMixing> mixingFromSoundings(const std::string& path, const ObservationFile& observations,
                                              const Station& station) {
    constexpr double morningSoundingHour = 6.0;
    constexpr double soundingWindow = 12.0;
    constexpr double morningExcess = 5.0;  // degrees Celsius added to the morning minimum
    const std::vector<Sounding> soundings = readSoundings(path);
    std::map<Date, DayMixing> days;
    for (const auto& [date, temperatures] : surfaceTemperatures(observations)) {
        // Local standard time minus the offset is UTC: 06 LST at UTC-5 is 11 UTC, so a sounding of
        // 12 UTC is one hour away and is preferred to that of 00 UTC.
        const double target =
            static_cast<double>(daysFromCivil(date)) * 24.0 + morningSoundingHour - station.utcOffset;
        const std::optional<std::size_t> nearest = nearestSounding(soundings, target, soundingWindow);
        if (!nearest)
            throw InputError(path, 0, "no sounding within 12 hours of 06 LST on " + dateText(date) +
                                          ", a date of the observations");
        DayMixing day;
        day.line = soundings[*nearest].line;
        // The excess is added in the morning only; the afternoon maximum is used as it is. Either
        // height stays missing when its temperature is missing or when holzworthHeight finds no
        // crossing.
        if (temperatures.morningMinimum)
            day.morning = holzworthHeight(soundings[*nearest], *temperatures.morningMinimum + morningExcess);
        if (temperatures.afternoonMaximum)
            day.afternoon = holzworthHeight(soundings[*nearest], *temperatures.afternoonMaximum);
        // The soundings give no separate urban heights, so both series are the same.
        day.urbanMorning = day.morning;
        day.urbanAfternoon = day.afternoon;
        days.emplace(date, day);
    }
    return days;
}

// Sets every hour of a new record to missing, so that the hours without an observation need no
// treatment of their own later.
void fillMissingDay(pre::DayRecord& record) {
    record.stabilityClass.fill(missingClass);
    record.windSpeed.fill(missingSpeed);
    record.temperature.fill(missingTemperature);
    // This field holds 32-bit integers but carries the unspread flow vector, so the float's bits
    // are stored and not its rounded value. Whoever reads it has to cast the bits back.
    record.unusedHourly.fill(std::bit_cast<std::int32_t>(missingDirection));
    record.flowDirection.fill(missingDirection);
    record.mixingHeight.fill({missingMixingHeight, missingMixingHeight});
}

// Works on the finished record and not on the observations, so an hour absent from the file counts
// as missing in each quantity. A calm has a speed of 1 m/s by then and is not counted under
// missing speed.
void countDay(const pre::DayRecord& record, RunCounts& counts) {
    for (std::size_t h = 0; h < pre::hoursPerDay; ++h) {
        if (record.flowDirection[h] == missingDirection) ++counts.missingDirection;
        if (record.windSpeed[h] == missingSpeed) ++counts.missingSpeed;
        if (record.temperature[h] == missingTemperature) ++counts.missingTemperature;
        if (record.mixingHeight[h][0] == missingMixingHeight) ++counts.missingMixing;
        const std::int32_t stability = record.stabilityClass[h];
        if (stability >= 1 && stability <= 6) ++counts.classes[static_cast<std::size_t>(stability - 1)];
        else ++counts.missingClass;
    }
}

}  // namespace

// Turns the direction a wind comes from into the one it blows to. For 0 to 360 the result is above
// 0 and at most 360: 270 gives 90, 360 gives 180, and 180 gives 360, not 0.
double flowVector(double from) {
    const double flow = from + 180.0;
    return flow > 360.0 ? flow - 360.0 : flow;
}

DirectionSpreader::DirectionSpreader(std::uint64_t seed) : random_(seed) {}

// The remainder 0 to 9 becomes an offset of -4 to 5 degrees. These ten values fill the span around
// a direction given in tens without overlap: 270 becomes 266 to 275, and 280 becomes 276 to 285.
int DirectionSpreader::next() { return static_cast<int>(random_.next() % 10u) - 4; }

// Needs at least one observation, because the first hour and the first day are read without a
// check. The hours have to be in order of time: calms look back to the hour before, mixingAt wants
// ordered anchors, and the day records are built from neighbouring hours.
Preparation prepareObservations(const ObservationFile& observations, const MetOptions& options) {
    Preparation run;
    // A station given in the options goes before the one in the file's header.
    run.format = observations.format;
    if (options.station) run.station = *options.station;
    else if (observations.station) run.station = *observations.station;
    else throw InputError(observations.path, 0, "the file names no station: give --station LAT,LON,UTC_OFFSET");
    const Station& station = run.station;
    // Without a label of its own the run takes the last two digits of the first hour's year: 1997
    // gives 97 and 2000 gives 0.
    run.year = options.year ? *options.year : observations.hours.front().date.year % 100;

    // Where the classes come from.
    ClassTable classTable;
    const bool classColumn = observations.hasClassColumn;
    // A class column in the observations goes before a classes file, which is then not even read.
    const bool classFile = !classColumn && !options.classesPath.empty();
    if (classFile) classTable = readClassesFile(options.classesPath);
    if (!classColumn && !classFile) {
        // One hour with a cloud cover is enough to go on; the hours without one are left without a
        // class. Only a file that has none at all is refused.
        const bool anyCover = std::any_of(observations.hours.begin(), observations.hours.end(),
                                          [](const Observation& o) { return o.cloudTenths.has_value(); });
        if (!anyCover)
            throw InputError(observations.path, 0,
                             "no hour has a total cloud cover, so Turner's method cannot classify the hours; "
                             "give the classes with --classes FILE");
    }

    // Where the mixing heights come from.
    std::map<Date, DayMixing> dayMixing;
    if (options.mixing == MixingSource::file) dayMixing = readMixingFile(options.mixingPath);
    if (options.mixing == MixingSource::soundings)
        dayMixing = mixingFromSoundings(options.mixingPath, observations, station);
    if (options.mixing == MixingSource::none && !observations.hasMixingColumn)
        throw InputError(observations.path, 0,
                         "no mixing heights: give --mixing FILE, --mixing-height M or --soundings FILE");

    // Spread the directions only when the file reports them all in whole
    // tens of degrees; a file of single degrees is left as it is.
    const bool spread =
        options.randomize && std::all_of(observations.hours.begin(), observations.hours.end(), [](const Observation& o) {
            // An hour without a direction does not count against the spread, but a single
            // direction such as 273 turns it off for the whole file.
            return !o.windFrom || std::fmod(*o.windFrom, 10.0) == 0.0;
        });
    run.counts.spread = spread;
    DirectionSpreader spreader(options.seed);

    // The previous hour's flow vectors, which a calm takes; before the first
    // hour a wind from 360 degrees.
    float previousUnspread = static_cast<float>(flowVector(360.0));
    float previousSpread = previousUnspread;

    std::vector<MixingAnchor> ruralAnchors;
    std::vector<MixingAnchor> urbanAnchors;
    // Its keys tell which days already have their anchors.
    std::map<std::int32_t, SunTimes> sunOfDay;

    for (const Observation& o : observations.hours) {
        PreparedHour hour;
        hour.date = o.date;
        hour.hour = o.hour;
        // The day number follows the run's label and not the observation's own year. 0 stands for
        // a date the labelled year does not have.
        hour.dayOfYear = modelDayOfYear(run.year, o.date.month, o.date.day);
        if (hour.dayOfYear == 0) {
            throw InputError(observations.path, o.line,
                             fmt::format("29 February in a run labelled year {:02d}, which has 365 days: label the run "
                                         "with a leap year (--year) or leave the day out",
                                         run.year));
        }
        const double stamp = hour.hour;
        const SunTimes sun = sunTimes(station, o.date);
        // Only the first hour of a day adds anchors; adding them again for each hour would repeat
        // the same times in the list.
        if (!sunOfDay.contains(hour.dayOfYear)) {
            sunOfDay.emplace(hour.dayOfYear, sun);
            if (options.mixing == MixingSource::file || options.mixing == MixingSource::soundings) {
                const auto day = dayMixing.find(o.date);
                if (day == dayMixing.end())
                    throw InputError(options.mixingPath, 0,
                                     "no mixing heights for " + dateText(o.date) + ", a date of the observations (" +
                                         observations.path + " line " + std::to_string(o.line) + ")");
                // The same time axis as in the interpolation below: hour 24 of day 1 is 24 + 24 =
                // 48, which is also the start of day 2.
                const double dayStart = 24.0 * hour.dayOfYear;
                addDayAnchors(ruralAnchors, dayStart, sun, day->second.morning, day->second.afternoon);
                addDayAnchors(urbanAnchors, dayStart, sun, day->second.urbanMorning, day->second.urbanAfternoon);
            }
        }
        hour.night = isNight(sun, stamp);

        // Wind: a direction of 0 with a wind is north; without one it is no
        // direction.
        std::optional<double> from = o.windFrom;
        // A direction of 0 beside a speed of 0 or a missing speed is dropped, so it is neither
        // spread nor written as north.
        if (from && *from == 0.0) {
            if (o.windSpeed && *o.windSpeed > 0.0) from = 360.0;
            else from.reset();
        }
        // When the spread is on, a number is drawn for every hour, also for a calm or a missing
        // direction. An hour's offset thus depends on the seed and on its place in the file, not
        // on the gaps before it.
        const int offset = spread ? spreader.next() : 0;
        hour.calm = o.windSpeed && *o.windSpeed == 0.0;
        if (hour.calm) {
            ++run.counts.calms;
            // A calm is written as a wind of 1 m/s with the flow vectors of the hour before, even
            // if the file gives a direction for it.
            hour.windSpeed = 1.0f;
            hour.flowUnspread = previousUnspread;
            hour.flowSpread = previousSpread;
        } else {
            if (o.windSpeed) hour.windSpeed = static_cast<float>(*o.windSpeed);
            if (from) {
                // Keeps the result above 0 and at most 360: 360 with an offset of 5 becomes 5, and
                // its flow vector 185.
                double spreadFrom = *from + offset;
                if (spreadFrom > 360.0) spreadFrom -= 360.0;
                if (spreadFrom <= 0.0) spreadFrom += 360.0;
                hour.flowUnspread = static_cast<float>(flowVector(*from));
                hour.flowSpread = static_cast<float>(flowVector(spreadFrom));
            }
        }
        // Done after every hour, not only after a wind. A run of calms so keeps the vectors of the
        // last wind, and a calm after an hour without a direction takes over that hour's values as
        // they are.
        previousUnspread = hour.flowUnspread;
        previousSpread = hour.flowSpread;

        if (o.temperature) hour.temperature = static_cast<float>(*o.temperature + 273.15);

        // Stability class.
        if (classColumn) {
            // An empty field in the column leaves the class missing; Turner's method does not step
            // in for single hours.
            if (o.stabilityClass) hour.stabilityClass = writtenClass(*o.stabilityClass);
        } else if (classFile) {
            // The classes file must cover every hour observed. A gap is a fault here, while a gap
            // in the column is just a missing class.
            const auto found = classTable.find({o.date, o.hour});
            if (found == classTable.end())
                throw InputError(options.classesPath, 0,
                                 "no class for " + dateText(o.date) + " hour " + std::to_string(o.hour) +
                                     ", an hour of the observations (" + observations.path + " line " +
                                     std::to_string(o.line) + ")");
            hour.stabilityClass = writtenClass(found->second);
        } else if (o.cloudTenths && o.windSpeed) {
            // Turner's method takes the speed as observed, so a calm is classified with 0 m/s and
            // not with the 1 m/s written for it.
            const double elevation = solarElevation(station, o.date, stamp);
            const std::optional<int> index = netRadiationIndex(hour.night, elevation, *o.cloudTenths, o.ceiling);
            // Without an index the hour stays without a class.
            if (index) hour.stabilityClass = writtenClass(turnerClass(wholeKnots(*o.windSpeed), *index));
        }

        // Mixing heights: the file's own column first.
        if (o.mixingHeight) {
            // The column has one height per hour, which serves as both the rural and the urban
            // one. An hour with an empty field falls back on the constant here or on the
            // interpolation below.
            hour.ruralMixing = static_cast<float>(*o.mixingHeight);
            hour.urbanMixing = hour.ruralMixing;
        } else if (options.mixing == MixingSource::constant) {
            hour.ruralMixing = static_cast<float>(options.mixingHeight);
            hour.urbanMixing = hour.ruralMixing;
        }
        run.hours.push_back(hour);
    }

    // The interpolated heights, once every day's anchors are known.
    if (options.mixing == MixingSource::file || options.mixing == MixingSource::soundings) {
        // run.hours has one entry for each observation in the same order, so the same index serves
        // both lists. This pass comes after the first because an hour late in the day may need the
        // next day's morning anchor.
        for (std::size_t i = 0; i < run.hours.size(); ++i) {
            PreparedHour& hour = run.hours[i];
            if (observations.hours[i].mixingHeight) continue;
            const double time = 24.0 * hour.dayOfYear + hour.hour;
            const std::optional<double> rural = mixingAt(ruralAnchors, time);
            const std::optional<double> urban = mixingAt(urbanAnchors, time);
            // A missing anchor leaves the height missing, and the rural and the urban height are
            // judged separately.
            if (rural) hour.ruralMixing = static_cast<float>(*rural);
            if (urban) hour.urbanMixing = static_cast<float>(*urban);
        }
    }

    // The day records: every day with an observation, its absent hours missing.
    for (const PreparedHour& hour : run.hours) {
        // A new record starts whenever the day differs from that of the record before, so the
        // hours of one day must stand together. The comparison of floats is exact because day
        // numbers are small whole numbers.
        if (run.days.empty() || run.days.back().dayValue != static_cast<float>(hour.dayOfYear)) {
            pre::DayRecord record;
            record.year = run.year;
            record.unused = 0;
            record.dayValue = static_cast<float>(hour.dayOfYear);
            fillMissingDay(record);
            run.days.push_back(record);
        }
        pre::DayRecord& record = run.days.back();
        // The hour ending at 01:00 goes to index 0, the one ending at 24:00 to index 23.
        const auto h = static_cast<std::size_t>(hour.hour - 1);
        record.stabilityClass[h] = hour.stabilityClass;
        record.windSpeed[h] = hour.windSpeed;
        record.temperature[h] = hour.temperature;
        // The vector before the spread, stored as bits like the missing value in fillMissingDay;
        // the spread one goes to flowDirection.
        record.unusedHourly[h] = std::bit_cast<std::int32_t>(hour.flowUnspread);
        record.flowDirection[h] = hour.flowSpread;
        record.mixingHeight[h] = {hour.ruralMixing, hour.urbanMixing};
    }
    run.counts.hoursRead = static_cast<long>(observations.hours.size());
    run.counts.days = static_cast<long>(run.days.size());
    // Counts gaps only within days that have a record: 45 hours on 2 days leave 48 - 45 = 3
    // absent. A day without any observation has no record and is not counted.
    run.counts.hoursAbsent = run.counts.days * pre::hoursPerDay - run.counts.hoursRead;
    for (const pre::DayRecord& record : run.days) countDay(record, run.counts);
    // Holds the year label, the number of the first day, the number of records and the hours per
    // day. The days need not be consecutive, so the last day does not follow from the first and
    // the count.
    run.header = {run.year, static_cast<std::int32_t>(run.days.front().dayValue),
                  static_cast<std::int32_t>(run.days.size()), pre::hoursPerDay};
    return run;
}

Preparation prepare(const MetOptions& options) {
    return prepareObservations(readObservations(options.input, options.format, options.station), options);
}

// Gives 24 records for each day in the order of `days`, hours without an observation included, so
// record n belongs to day n / 24 of the list. The values pass through pre::convertDay and so are
// the converted ones, not the raw fields of the day record.
std::vector<HourlyRecord> hourlyRecords(const std::vector<pre::DayRecord>& days) {
    std::vector<HourlyRecord> records;
    records.reserve(days.size() * pre::hoursPerDay);
    for (const pre::DayRecord& record : days) {
        const pre::ConvertedDay day = pre::convertDay(record);
        // Indices 0 to 23 become the hours 1 to 24.
        for (std::size_t i = 0; i < pre::hoursPerDay; ++i)
            records.push_back({{day.year, day.day, static_cast<std::int32_t>(i + 1)}, pre::hourValues(day, i)});
    }
    return records;
}

}  // namespace met
