/*
 * Small observation files are written to a test folder and run through met::prepare, whose hours,
 * day records and counts are compared with values worked by hand. Most tests build Row values,
 * change a few fields, turn them into CSV text and give that to an Observed, which holds the
 * options for the run. The tests share the convention that index i of a day is the hour ending at
 * i + 1, in the rows as in the day records. Faulty input must instead raise an error that names
 * the file and the line, with 0 where no single line is to blame.
 */
#include "met/preparation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

#include "met/solar.hpp"
#include "met/turner.hpp"
#include "met_fixture.hpp"

namespace {

using met::PreparedHour;

// Latitude and longitude in degrees, west being negative, then the hours from UTC. The night hours
// and solar elevations expected below depend on all three.
const met::Station greensboro{36.1, -79.95, -5.0};

// One CSV row: the end of the hour in local standard time and the values
// as the file has them ("" for an empty field).
struct Row {
    std::string time;
    std::string from = "200";
    std::string speed = "3.0";
    std::string temperature = "10.0";
    std::string cloud = "0";
    std::string ceiling = "unlimited";
};

std::string csv(const std::vector<Row>& rows, const std::string& extraHeader = "") {
    std::ostringstream text;
    text << "time,wind_from_deg,wind_speed_ms,temperature_c,cloud_tenths,ceiling_m" << extraHeader << "\n";
    for (const Row& r : rows)
        text << r.time << "," << r.from << "," << r.speed << "," << r.temperature << "," << r.cloud << "," << r.ceiling
             << "\n";
    return text.str();
}

// Serves hours 1 to 23 only: hour 24 has to be written as 00:00 of the next date, which day() does
// itself.
std::string stamp(int month, int day, int hour) {
    char text[32];
    std::snprintf(text, sizeof text, "1988-%02d-%02dT%02d:00", month, day, hour);
    return text;
}

// A whole day of rows, from `from` degrees at `speed` m/s.
std::vector<Row> day(int month, int dayOfMonth, const std::string& from = "200", const std::string& speed = "3.0") {
    // The rows stand in time order, so rows[h - 1] is hour h until a test erases or swaps some.
    // Fields not given here keep Row's defaults: 10 C, no cloud and no ceiling.
    std::vector<Row> rows;
    for (int h = 1; h <= 23; ++h) rows.push_back({stamp(month, dayOfMonth, h), from, speed});
    // Hour 24 ends at midnight, which starts the next date.
    met::Date next = met::civilFromDays(met::daysFromCivil({1988, month, dayOfMonth}) + 1);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00", next.year, next.month, next.day);
    rows.push_back({text, from, speed});
    return rows;
}

// One observation file with the options to prepare it. It owns the folder its input lies in, so it
// has to outlive the call to prepare(); a temporary does, since it lasts to the end of the full
// expression. Spreading is off by default, which keeps the flow vectors exact, and a test that
// changes the options can call prepare() again on the same file.
struct Observed {
    met_testing::Files files;
    met::MetOptions options;
    explicit Observed(const std::string& text) {
        options.input = files.write("obs.csv", text);
        options.station = greensboro;
        options.mixing = met::MixingSource::constant;
        options.mixingHeight = 800.0;
        options.randomize = false;
    }
    met::Preparation prepare() const { return met::prepare(options); }
};

// Spreading is switched on to show that a calm draws no offset of its own: it repeats the spread
// vector of the hour before as well as the unspread one. A run of calms therefore carries the last
// real wind forward, here hour 3's flow of 20 into hours 4 and 5. The first hour has nothing to
// repeat and takes exactly 180, the flow of a wind from 360.
TEST(Preparation, CalmsTakeOneMetrePerSecondAndThePreviousHoursVectors) {
    std::vector<Row> rows = day(1, 5);
    rows[0].speed = "0.0";  // the file's first hour: a wind from 360
    rows[0].from = "0";
    rows[3].speed = "0.0";  // after a wind from 200
    rows[4].speed = "0.0";
    rows[4].from = "90";    // the direction of a calm is not used
    Observed run(csv(rows));
    run.options.randomize = true;
    const met::Preparation prepared = run.prepare();
    const auto& h = prepared.hours;
    EXPECT_EQ(prepared.counts.calms, 3);
    EXPECT_EQ(h[0].windSpeed, 1.0f);
    EXPECT_EQ(h[0].flowUnspread, 180.0f);
    EXPECT_EQ(h[0].flowSpread, 180.0f);
    EXPECT_EQ(h[2].flowUnspread, 20.0f);
    for (int i : {3, 4}) {
        EXPECT_TRUE(h[static_cast<std::size_t>(i)].calm);
        EXPECT_EQ(h[static_cast<std::size_t>(i)].windSpeed, 1.0f);
        EXPECT_EQ(h[static_cast<std::size_t>(i)].flowUnspread, h[2].flowUnspread);
        EXPECT_EQ(h[static_cast<std::size_t>(i)].flowSpread, h[2].flowSpread);
    }
    // The class comes from the observed speed, 0 kt: a calm clear night is F.
    EXPECT_EQ(h[3].stabilityClass, 6);
}

TEST(Preparation, DirectionsInTensSpreadDeterministicallyWithinFiveDegrees) {
    std::vector<Row> rows;
    for (int d = 1; d <= 10; ++d)
        for (Row r : day(2, d)) {
            // The index runs from 0 to 35, so the directions are the tens from 10 to 360. The
            // first row has (7 + 0) % 36 + 1 = 8 and blows from 80. One value that is not a
            // multiple of ten would turn spreading off for the whole file.
            r.from = std::to_string(10 * ((d * 7 + static_cast<int>(rows.size())) % 36 + 1));
            rows.push_back(r);
        }
    Observed run(csv(rows));
    run.options.randomize = true;
    run.options.seed = 7;
    const met::Preparation first = run.prepare();
    const met::Preparation again = run.prepare();
    run.options.seed = 8;
    const met::Preparation otherSeed = run.prepare();
    EXPECT_TRUE(first.counts.spread);
    bool differs = false;
    std::array<int, 10> offsets{};
    for (std::size_t i = 0; i < first.hours.size(); ++i) {
        const PreparedHour& h = first.hours[i];
        double offset = h.flowSpread - h.flowUnspread;
        // The two vectors may lie on either side of north. Flows of 3 and 360 differ by -357,
        // which becomes the true offset of 3 once 360 is added.
        if (offset > 180.0) offset -= 360.0;
        if (offset < -180.0) offset += 360.0;
        EXPECT_GE(offset, -4.0);
        EXPECT_LE(offset, 5.0);
        EXPECT_EQ(offset, std::floor(offset));
        // Offsets -4 to 5 map to slots 0 to 9. With 240 hours an even spread puts about 24 in each
        // slot, so the demand below for more than 5 leaves wide room for chance.
        ++offsets[static_cast<std::size_t>(offset + 4.0)];
        EXPECT_EQ(h.flowSpread, again.hours[i].flowSpread);
        // One hour that differs is enough: with ten possible offsets, two seeds will often agree
        // on single hours.
        differs = differs || h.flowSpread != otherSeed.hours[i].flowSpread;
        // The unspread vector is kept where prekobu does not look.
        EXPECT_EQ(first.days[i / 24].unusedHourly[i % 24], std::bit_cast<std::int32_t>(h.flowUnspread));
        EXPECT_EQ(first.days[i / 24].flowDirection[i % 24], h.flowSpread);
    }
    EXPECT_TRUE(differs);
    // Every offset of the ten comes up over 240 hours.
    for (int count : offsets) EXPECT_GT(count, 5);

    // A file of single degrees is not spread; nor is one run --no-randomize.
    rows[5].from = "123";
    Observed single(csv(rows));
    single.options.randomize = true;
    const met::Preparation unspread = single.prepare();
    EXPECT_FALSE(unspread.counts.spread);
    for (const PreparedHour& h : unspread.hours) EXPECT_EQ(h.flowSpread, h.flowUnspread);
}

// Each gap sits in an hour of its own, so that a marker in the wrong field shows. A missing value
// blanks only what depends on it: hour 2 has no speed and so no class, yet keeps its flow of 20.
// The absent hour 10 still has its place in the day record, with markers throughout, and the hours
// after it do not move up.
TEST(Preparation, MissingValuesAndAbsentHoursTakeTheMarkers) {
    std::vector<Row> rows = day(3, 1);
    rows[1].speed = "";
    rows[2].from = "";
    rows[3].temperature = "";
    rows[4].cloud = "";
    rows.erase(rows.begin() + 9);  // hour 10 absent
    const met::Preparation run = Observed(csv(rows)).prepare();
    ASSERT_EQ(run.days.size(), 1u);
    const pre::DayRecord& d = run.days[0];
    EXPECT_EQ(d.windSpeed[1], -1.0f);
    EXPECT_EQ(d.stabilityClass[1], 9);  // no wind, no class
    EXPECT_EQ(d.flowDirection[1], 20.0f);
    EXPECT_EQ(d.flowDirection[2], -999.0f);
    EXPECT_EQ(d.unusedHourly[2], std::bit_cast<std::int32_t>(-999.0f));
    EXPECT_EQ(d.temperature[3], 0.0f);
    EXPECT_EQ(d.stabilityClass[4], 9);  // no cloud, no class
    EXPECT_EQ(d.stabilityClass[9], 9);
    EXPECT_EQ(d.windSpeed[9], -1.0f);
    EXPECT_EQ(d.temperature[9], 0.0f);
    EXPECT_EQ(d.flowDirection[9], -999.0f);
    EXPECT_EQ(d.mixingHeight[9][0], -999.0f);
    EXPECT_EQ(d.mixingHeight[8][0], 800.0f);
    EXPECT_EQ(run.counts.hoursAbsent, 1);
    // Hours 2, 5 and 10 lack a class, for want of speed, of cloud and of the whole row. The other
    // counts of 2 are one blank field plus hour 10, and only hour 10 lacks a mixing height, since
    // the constant height serves every hour that was read.
    EXPECT_EQ(run.counts.missingClass, 3);
    EXPECT_EQ(run.counts.missingSpeed, 2);
    EXPECT_EQ(run.counts.missingDirection, 2);
    EXPECT_EQ(run.counts.missingTemperature, 2);
    EXPECT_EQ(run.counts.missingMixing, 1);
    // Temperatures are stored in kelvin, which is why 0 can mark a missing one without being
    // mistaken for a reading.
    EXPECT_EQ(d.temperature[0], static_cast<float>(10.0 + 273.15));
}

// The day number follows the calendar of the label year, not that of the observations. 1 March is
// day 31 + 29 + 1 = 61 under the label 88 and 31 + 28 + 1 = 60 under 89, though the rows are the
// same.
TEST(Preparation, DaysNumberedInTheLabelsCalendar) {
    std::vector<Row> rows = day(2, 28);
    for (const Row& r : day(3, 1)) rows.push_back(r);
    Observed run(csv(rows));
    const met::Preparation leap = run.prepare();  // 88: day 60 is absent, never filled
    ASSERT_EQ(leap.days.size(), 2u);
    EXPECT_EQ(leap.days[0].dayValue, 59.0f);
    EXPECT_EQ(leap.days[1].dayValue, 61.0f);
    EXPECT_EQ(leap.header, (pre::DayFileHeader{88, 59, 2, 24}));
    run.options.year = 89;
    const met::Preparation common = run.prepare();
    EXPECT_EQ(common.days[1].dayValue, 60.0f);
    EXPECT_EQ(common.days[1].year, 89);

    std::vector<Row> withLeapDay = day(2, 29);
    Observed labelled(csv(withLeapDay));
    labelled.options.year = 89;
    met_testing::expectInputError([&] { labelled.prepare(); }, labelled.options.input, 2, "29 February");
}

TEST(Preparation, NightFromAnHourBeforeSunsetToAnHourAfterSunrise) {
    // A clear sky and 2 kt: a night hour is class F (7 written as 6), a day
    // hour takes its class from the insolation of the sun's elevation.
    const met::Date date{1988, 4, 10};
    const met::SunTimes sun = met::sunTimes(greensboro, date);
    std::vector<Row> rows = day(4, 10, "200", "1.0");
    const met::Preparation run = Observed(csv(rows)).prepare();
    // Hours are whole numbers while the limits are not, hence the rounding. With sunrise at 5.9
    // the night lasts until 6.9, so hour 6 is its last and hour 7 is day. With sunset at 18.8 it
    // begins again at 17.8, so hour 17 is the last of the day and hour 18 is night.
    const int lastNightMorning = static_cast<int>(std::floor(sun.sunrise + 1.0));
    const int firstNightEvening = static_cast<int>(std::floor(sun.sunset - 1.0)) + 1;
    auto classAt = [&](int hour) { return run.hours[static_cast<std::size_t>(hour - 1)].stabilityClass; };
    auto dayClass = [&](int hour) {
        return met::turnerClass(2, met::insolationClass(met::solarElevation(greensboro, date, hour)));
    };
    EXPECT_EQ(classAt(lastNightMorning), 6);
    EXPECT_EQ(classAt(lastNightMorning + 1), dayClass(lastNightMorning + 1));
    EXPECT_EQ(classAt(firstNightEvening - 1), dayClass(firstNightEvening - 1));
    EXPECT_EQ(classAt(firstNightEvening), 6);
    // Guards the test itself: if the day classes next to the limits could also be 6, the
    // comparisons above would pass with the limits an hour off. At 2 kt under a clear sky the
    // insolation classes 1 to 4 give stability classes 3, 2, 2 and 1.
    EXPECT_LE(dayClass(lastNightMorning + 1), 3);
    EXPECT_LE(dayClass(firstNightEvening - 1), 3);
}

TEST(Preparation, ClassesFromAnotherSourceAndOktas) {
    // A stability_class column replaces Turner's method, 7 written as 6;
    // its file needs no cloud or ceiling.
    met_testing::Files files;
    // The same options serve all three inputs in turn, so what one case sets stays in force for
    // the next unless it is changed.
    met::MetOptions options;
    options.station = greensboro;
    options.mixing = met::MixingSource::constant;
    options.input = files.write("c.csv", "time,wind_from_deg,wind_speed_ms,temperature_c,stability_class\n"
                                         "1988-01-01T01:00,200,3,5,7\n1988-01-01T02:00,200,3,5,\n"
                                         "1988-01-01T03:00,200,3,5,2\n");
    const met::Preparation run = met::prepare(options);
    EXPECT_EQ(run.hours[0].stabilityClass, 6);
    // A blank class becomes the missing marker 9; Turner's method does not step in, having no
    // cloud to work from.
    EXPECT_EQ(run.hours[1].stabilityClass, 9);
    EXPECT_EQ(run.hours[2].stabilityClass, 2);

    // Oktas count as tenths x 10/8: 8 oktas is overcast, and with a low
    // ceiling the index 0 gives D.
    options.input = files.write("o.csv", "time,wind_from_deg,wind_speed_ms,temperature_c,cloud_oktas,ceiling_m\n"
                                         "1988-01-01T02:00,200,1,5,8,500\n1988-01-01T03:00,200,1,5,3,500\n");
    const met::Preparation oktas = met::prepare(options);
    // This hour shows that the scaling is done: 8 taken as tenths would not be overcast, would
    // give the index -1 at night and so class F instead of D.
    EXPECT_EQ(oktas.hours[0].stabilityClass, 4);
    EXPECT_EQ(oktas.hours[1].stabilityClass, 6);  // 3.75 tenths at night: index -2

    // A --classes file for an EPW file without sky cover.
    options.input = met_testing::dataDir + "pvgis-45N-8E-2days.epw";
    // With no station in the options, the position and the UTC offset must come from the EPW
    // file's own header, as the last two checks confirm.
    options.station.reset();
    std::string classes = "date,hour,stability_class\n";
    for (int d = 1; d <= 2; ++d)
        for (int h = 1; h <= 24; ++h) classes += "2009-01-0" + std::to_string(d) + "," + std::to_string(h) + ",5\n";
    options.classesPath = files.write("classes.csv", classes);
    const met::Preparation epw = met::prepare(options);
    // Slot 4 counts class 5: 2 days of 24 hours, all taken from the classes file.
    EXPECT_EQ(epw.counts.classes[4], 48);
    EXPECT_DOUBLE_EQ(epw.station.latitude, 45.0);
    EXPECT_DOUBLE_EQ(epw.station.utcOffset, 1.0);
}

TEST(Preparation, MixingHeightsFromAFileAndFromSoundings) {
    std::vector<Row> rows = day(7, 1);
    for (const Row& r : day(7, 2)) rows.push_back(r);
    // Hours 1 to 6 of each day are at 8 C and the rest at 16 C. The file of mixing heights does
    // not use them, but the soundings further down do.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].temperature = i % 24 < 6 ? "8" : "16";
    Observed run(csv(rows));
    run.options.mixing = met::MixingSource::file;
    run.options.mixingPath = run.files.write(
        "mix.csv", "date,morning_m,afternoon_m,urban_morning_m,urban_afternoon_m\n1988-07-01,300,1500,400,1600\n"
                   "1988-07-02,350,1400,450,1700\n");
    const met::Preparation fromFile = run.prepare();
    // Each pair holds the height from the plain column first and the one from the urban column
    // second. By 14:00 the day's own afternoon values apply unblended.
    EXPECT_EQ(fromFile.days[0].mixingHeight[13], (std::array<float, 2>{1500.0f, 1600.0f}));  // 14:00
    EXPECT_EQ(fromFile.days[1].mixingHeight[13], (std::array<float, 2>{1400.0f, 1700.0f}));
    EXPECT_EQ(fromFile.days[0].mixingHeight[0], (std::array<float, 2>{300.0f, 400.0f}));  // before the first sunrise

    // A date the observations need and the file lacks.
    run.options.mixingPath = run.files.write("short.csv", "date,morning_m,afternoon_m\n1988-07-01,300,1500\n");
    met_testing::expectInputError([&] { run.prepare(); }, run.options.mixingPath, 0, "no mixing heights for 1988-07-02");

    // Soundings at 12 UTC (07 LST): the hand-worked sounding of the mixing
    // tests, with 8 C the lowest of 02-06 LST and 16 C the highest of 12-16.
    std::string levels = "time_utc,pressure_hpa,height_m,temperature_c\n";
    for (const char* date : {"1988-07-01", "1988-07-02"})
        levels += std::string(date) + "T12:00Z,1000,200,10\n" + date + "T12:00Z,900,1100,5\n" + date +
                  "T12:00Z,800,2100,0\n";
    run.options.mixing = met::MixingSource::soundings;
    run.options.mixingPath = run.files.write("snd.csv", levels);
    const met::Preparation fromSoundings = run.prepare();
    // Heights are above the sounding's lowest level, at 200 m. The potential temperatures of the
    // three levels are 283.15, 286.65 and 291.13 K. The morning takes the lowest 8 C plus 5 C,
    // 286.15 K at 1000 hPa: 3.00 / 3.50 of the first 900 m is 771.4 m. The afternoon takes 16 C,
    // 289.15 K: 900 m plus 2.50 / 4.48 of the next 1000 m is 1457.9 m.
    EXPECT_NEAR(fromSoundings.days[0].mixingHeight[0][0], 771.4f, 0.1f);
    EXPECT_NEAR(fromSoundings.days[1].mixingHeight[13][0], 1457.9f, 0.1f);
    // A sounding gives a single afternoon height, so both values of the pair are the same.
    EXPECT_EQ(fromSoundings.days[1].mixingHeight[13][1], fromSoundings.days[1].mixingHeight[13][0]);
}

TEST(Preparation, BadInputNamesItsFileAndLine) {
    met_testing::Files files;
    struct Case {
        const char* what;
        std::string text;
        long line;
        const char* message;
    };
    std::vector<Row> rows = day(1, 2);
    std::vector<Row> swapped = rows;
    std::swap(swapped[3], swapped[4]);
    std::vector<Row> twice = rows;
    twice[4] = twice[3];
    std::vector<Row> fast = rows;
    fast[6].speed = "120";
    const Case cases[] = {
        {"no known format", "hello\nworld\n", 1, "not a known format"},
        {"TMY3 header without a station", "723170,\"X\",NC,x,y,z,1\nDate (MM/DD/YYYY),Time (HH:MM)\n", 1,
         "names no station"},
        {"TMY3 without a column", "723170,\"X\",NC,-5.0,36.1,-79.9,273\nDate (MM/DD/YYYY),Time (HH:MM),Wdir (degrees)\n",
         2, "no column 'TotCld (tenths)'"},
        {"CSV without a column", "time,wind_from_deg,temperature_c\n", 1, "no column 'wind_speed_ms'"},
        {"an hour out of order", csv(swapped), 6, "out of order"},
        {"an hour twice", csv(twice), 6, "duplicated"},
        {"a speed out of range", csv(fast), 8, "outside its physical range"},
        {"a time not on the hour", "time,wind_from_deg,wind_speed_ms,temperature_c,cloud_tenths,ceiling_m\n"
                                   "1988-01-01T01:30,200,3,5,0,unlimited\n",
         2, "not an ISO time on the hour"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that the fault in the text is the only thing wrong with
        // the run.
        met::MetOptions options;
        options.input = files.write("bad.csv", c.text);
        options.station = greensboro;
        options.mixing = met::MixingSource::constant;
        met_testing::expectInputError([&] { met::prepare(options); }, options.input, c.line, c.message);
    }

    // No station is given from here on. The EPW file brings its own and fails for want of sky
    // cover, while the CSV file has no place for one and must ask for the option.
    met::MetOptions options;
    options.mixing = met::MixingSource::constant;
    options.input = met_testing::dataDir + "pvgis-45N-8E-2days.epw";
    met_testing::expectInputError([&] { met::prepare(options); }, options.input, 0, "Turner's method cannot classify");
    options.input = files.write("nostation.csv", csv(rows));
    met_testing::expectInputError([&] { met::prepare(options); }, options.input, 0, "--station");
}

TEST(Preparation, TimesWithAnOffsetFromUtc) {
    // 06:00Z is 01:00 at UTC-5; 05:00Z is midnight, hour 24 of the day before.
    const auto one = met::parseIsoHour("1988-01-02T06:00Z", -5.0);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->date, (met::Date{1988, 1, 2}));
    EXPECT_EQ(one->hour, 1);
    // The offset in the text is applied first: 01:00 at UTC-4 is 05:00Z, then midnight at the
    // station.
    const auto midnight = met::parseIsoHour("1988-01-02T01:00-04:00", -5.0);
    ASSERT_TRUE(midnight);
    EXPECT_EQ(midnight->date, (met::Date{1988, 1, 1}));
    EXPECT_EQ(midnight->hour, 24);
    // Without an offset in the text the time is already local, so no station offset is needed.
    // Midnight still steps back a day, here onto the leap day.
    EXPECT_EQ(met::parseIsoHour("1988-03-01T00:00", std::nullopt)->date, (met::Date{1988, 2, 29}));
    // 06:00 at UTC+5:30 is 00:30Z, half past seven in the evening at the station.
    EXPECT_FALSE(met::parseIsoHour("1988-01-02T06:00+05:30", -5.0).has_value());  // not on the hour
}

}  // namespace
