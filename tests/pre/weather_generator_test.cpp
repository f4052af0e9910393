/*
 * Checks the weather generator from its random numbers up to whole years of weather: raw PCG32
 * output against fixed values, binary files repeated from a seed, the day count across a year's
 * end, and limits and averages of the hourly values. The calendar and whole-year tests collect
 * their days in memory through one helper, while the file test goes through writeWeatherFile and
 * compares bytes. Each test sets up its own settings and random state, so none depends on another
 * having run.
 */
#include "pre/weather_generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pre_fixture.hpp"

namespace {

using pre::DayRecord;
using pre::WeatherGenerator;
using pre::WeatherSettings;
using testing_support::readFile;
using testing_support::TempDir;

// One generator serves all the days, so its random state and calendar carry over from one nextDay
// call to the next. With days at 0 the result is empty, and a caller that reads days[0] must ask
// for at least one.
std::vector<DayRecord> generate(const WeatherSettings& settings) {
    WeatherGenerator generator(settings);
    std::vector<DayRecord> days;
    for (std::int32_t d = 0; d < settings.days; ++d) days.push_back(generator.nextDay());
    return days;
}

TEST(WeatherGenerator, Pcg32Outputs) {
    // The published PCG32 (XSH RR) on its single default stream.
    struct Case {
        std::uint64_t seed;
        std::array<std::uint32_t, 4> outputs;
    };
    // The expected words are the first four after seeding, in order. The last seed is the largest
    // a std::uint64_t holds, so seeding is also checked at the top of its range.
    const std::vector<Case> cases{
        {1, {0x54352d7fu, 0x6ac20236u, 0x0768dd4cu, 0x75560a43u}},
        {42, {0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u}},
        {18446744073709551615u, {0xd9313036u, 0xcd4b6992u, 0x7b8ec69eu, 0x999dd010u}},
    };
    for (const Case& c : cases) {
        pre::Pcg32 random(c.seed);
        for (std::uint32_t expected : c.outputs) EXPECT_EQ(random.next(), expected) << c.seed;
    }
    pre::Pcg32 random(7);
    for (int i = 0; i < 10000; ++i) {
        // The upper bound is strict: a 32-bit value near its maximum rounds to 2^32 as a float,
        // and a plain division would then give 1.0. NaN fails this check and the next, since its
        // comparisons are false.
        const float u = random.uniform();
        ASSERT_TRUE(u >= 0.0f && u < 1.0f);
        const float n = random.normal();
        ASSERT_TRUE(std::fabs(n) <= 3.47f);
    }
}

TEST(WeatherGenerator, SameSeedSameBytes) {
    TempDir dir;
    WeatherSettings settings;
    settings.year = 91;
    settings.days = 40;
    settings.seed = 12345;
    pre::writeWeatherFile(dir.file("a.bin"), settings);
    pre::writeWeatherFile(dir.file("b.bin"), settings);
    settings.seed = 12346;
    pre::writeWeatherFile(dir.file("c.bin"), settings);
    const std::string a = readFile(dir.file("a.bin"));
    // One opening byte, 18 bytes ahead of the days, 696 for each of the 40 days and one closing
    // byte: 27860 in all. A change to the record layout has to change this sum.
    EXPECT_EQ(a.size(), 1u + 18u + 40u * 696u + 1u);
    EXPECT_EQ(a, readFile(dir.file("b.bin")));
    EXPECT_NE(a, readFile(dir.file("c.bin")));
}

TEST(WeatherGenerator, CalendarRunsIntoTheNextYear) {
    WeatherSettings settings;
    settings.year = 99;
    settings.startDay = 300;
    settings.days = 100;
    const auto days = generate(settings);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // From day 300 of a 365-day year, indices 0 to 65 cover days 300 to 365. Index 66 is then
        // day 66 - 65 = 1, and the two-digit year goes from 99 to 0.
        const bool nextYear = i >= 66;
        EXPECT_EQ(days[i].year, nextYear ? 0 : 99);
        EXPECT_EQ(days[i].dayValue, static_cast<float>(nextYear ? i - 65 : 300 + i));
    }
    // Year 0 is divisible by 4: its day 366 follows 365.
    settings.year = 0;
    settings.startDay = 365;
    settings.days = 3;
    const auto leap = generate(settings);
    EXPECT_EQ(leap[1].dayValue, 366.0f);
    EXPECT_EQ(leap[2].year, 1);
    EXPECT_EQ(leap[2].dayValue, 1.0f);
    EXPECT_EQ(pre::daysInYear(0), 366);
    EXPECT_EQ(pre::daysInYear(88), 366);
    EXPECT_EQ(pre::daysInYear(89), 365);
}

// The weather of a whole year looks like the weather of a mid-latitude site.
TEST(WeatherGenerator, YearOfPlausibleWeather) {
    for (std::uint64_t seed : {1u, 2u, 99u}) {
        WeatherSettings settings;
        settings.year = 88;
        settings.days = 366;
        settings.seed = seed;
        const auto days = generate(settings);

        // Indexed by the class number itself, 1 to 6, so slot 0 stays unused.
        std::array<int, 7> classCount{};
        float summerAfternoonMixing = 0.0f, winterAfternoonMixing = 0.0f, highestNightMixing = 0.0f;
        float summerTemperature = 0.0f, winterTemperature = 0.0f, afternoonWarming = 0.0f;
        // Starting from the first hour's own speed makes the first change zero.
        float speedChanges = 0.0f, previousSpeed = days[0].windSpeed[0];
        int summerAfternoons = 0, winterAfternoons = 0, unstableSummerAfternoons = 0, summerHours = 0,
            winterHours = 0;
        std::array<int, 8> fromSector{};  // 45-degree sectors of the direction the wind blows from
        float east = 0.0f, north = 0.0f;
        for (const DayRecord& day : days) {
            const auto dayOfYear = static_cast<int>(day.dayValue);
            const bool summer = dayOfYear >= 160 && dayOfYear <= 240;
            // Winter lies at both ends of the year, so it needs two ranges joined by "or".
            const bool winter = dayOfYear <= 40 || dayOfYear >= 340;
            // Index h holds hour h + 1, so this is hour 15 less hour 5.
            afternoonWarming += day.temperature[14] - day.temperature[4];
            for (std::size_t h = 0; h < 24; ++h) {
                const int hour = static_cast<int>(h) + 1;
                const std::int32_t stability = day.stabilityClass[h];
                // An ASSERT, not an EXPECT: it leaves the test before a class out of range can
                // index classCount.
                ASSERT_TRUE(stability >= 1 && stability <= 6);
                ++classCount[static_cast<std::size_t>(stability)];
                const bool night = hour <= 4 || hour >= 22;
                const bool afternoon = hour >= 13 && hour <= 16;
                if (night) {
                    EXPECT_GE(stability, 4) << dayOfYear << " " << hour;
                }
                if (stability <= 3) {
                    EXPECT_TRUE(hour >= 6 && hour <= 19) << dayOfYear << " " << hour;
                }

                const float speed = day.windSpeed[h];
                ASSERT_TRUE(speed >= 1.0f && speed <= 12.0f);
                speedChanges += std::fabs(speed - previousSpeed);
                previousSpeed = speed;

                ASSERT_TRUE(day.temperature[h] > 235.0f && day.temperature[h] < 315.0f);
                if (summer) {
                    summerTemperature += day.temperature[h];
                    ++summerHours;
                }
                if (winter) {
                    winterTemperature += day.temperature[h];
                    ++winterHours;
                }

                const float flow = day.flowDirection[h];
                ASSERT_TRUE(flow >= 0.0f && flow < 360.0f);
                // Turns the flow direction by half a circle: 70 becomes 250, and 200 becomes 380
                // and then 20. The result stays below 360, so dividing by 45 gives an index from 0
                // to 7; 250 falls in sector 5.
                const float from = std::fmod(flow + 180.0f, 360.0f);
                ++fromSector[static_cast<std::size_t>(from / 45.0f)];
                // Sums unit vectors, because a plain mean of angles fails across north: 350 and 10
                // would average to 180.
                east += std::sin(from / 57.29578f);
                north += std::cos(from / 57.29578f);

                const float mixing = day.mixingHeight[h][0];
                ASSERT_TRUE(mixing >= 50.0f && mixing <= 2500.0f);
                EXPECT_GT(day.mixingHeight[h][1], mixing);
                if (night) highestNightMixing = std::max(highestNightMixing, mixing);
                if (summer && afternoon) {
                    summerAfternoonMixing += mixing;
                    ++summerAfternoons;
                    if (stability <= 3) ++unstableSummerAfternoons;
                }
                if (winter && afternoon) {
                    winterAfternoonMixing += mixing;
                    ++winterAfternoons;
                }
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int c = 1; c <= 6; ++c) EXPECT_GT(classCount[static_cast<std::size_t>(c)], 20) << "class " << c;
        EXPECT_GT(unstableSummerAfternoons, summerAfternoons / 2);
        EXPECT_LE(highestNightMixing, 700.0f);
        EXPECT_GT(summerAfternoonMixing / static_cast<float>(summerAfternoons), 1200.0f);
        EXPECT_LT(winterAfternoonMixing / static_cast<float>(winterAfternoons), 900.0f);
        EXPECT_GT(summerTemperature / static_cast<float>(summerHours),
                  winterTemperature / static_cast<float>(winterHours) + 12.0f);
        EXPECT_GT(afternoonWarming / 366.0f, 4.0f);
        EXPECT_LT(speedChanges / (366.0f * 24.0f), 1.0f);  // persistence from hour to hour
        // The prevailing west-south-west wind (250 degrees), but not always from there.
        const float meanFrom = std::atan2(east, north) * 57.29578f + 360.0f;
        // atan2 gives -180 to 180 degrees, so a mean from 250 comes out as -110 and the added 360
        // brings it back.
        EXPECT_NEAR(meanFrom, 250.0f, 40.0f);
        // Of the 8784 hours no sector may hold half, 4392, and at least six of the eight must hold
        // more than 87, the integer quotient of 8784 by 100.
        EXPECT_LT(*std::max_element(fromSector.begin(), fromSector.end()), 366 * 24 / 2);
        EXPECT_GE(std::count_if(fromSector.begin(), fromSector.end(), [](int n) { return n > 366 * 24 / 100; }), 6);
    }
}

}  // namespace
