// The hourly file that prekobu writes from generated weather, read back as the
// model reads it: every required value inside its valid range after the
// model's conversions, so the model finds no missing value, and the values
// within rounding of the weather that was generated.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "common/numbers.hpp"
#include "common/text_io.hpp"
#include "pre/weather_generator.hpp"
#include "pre_fixture.hpp"

namespace {

using pre::DayRecord;
using pre::WeatherSettings;

// The model's default PR003, m/s per unit of the file's wind speed.
constexpr float windSpeedScale = 0.4471f;

struct Hour {
    std::int32_t year, day, hour;
    float direction, speed, mixing;
    std::int32_t stability;
    float temperature;
};

std::vector<Hour> readAsTheModel(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    common::TextInput file(in, 7, path);
    std::vector<Hour> hours;
    while (true) {
        const common::ReadResult fields = file.read("I2, I3, I2, 1X, 12F6.0"_layout);
        if (fields.endOfFile()) break;
        EXPECT_TRUE(fields.ok()) << "record " << hours.size() + 1 << ": " << fields.problem;
        if (!fields.ok()) break;
        for (std::size_t optional = 8; optional < 15; ++optional) EXPECT_EQ(fields.real(optional), 0.0f);
        Hour hour{fields.integer(0), fields.integer(1), fields.integer(2), fields.real(3),
                  fields.real(4) * windSpeedScale, fields.real(5), common::truncateToInteger(fields.real(6)),
                  (fields.real(7) - 32.0f) / 1.8f + 273.15f};
        if (hour.stability == 7) hour.stability = 6;
        hours.push_back(hour);
    }
    return hours;
}

TEST(ModelReadback, GeneratedWeatherHasNoMissingValues) {
    struct Case {
        std::int32_t year, startDay, days;
        std::uint64_t seed;
    };
    // A leap year from day 1; a year that runs on into the next.
    const std::vector<Case> cases{{88, 1, 366, 5}, {99, 200, 365, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE("year " + std::to_string(c.year));
        testing_support::TempDir dir;
        WeatherSettings settings;
        settings.year = c.year;
        settings.startDay = c.startDay;
        settings.days = c.days;
        settings.seed = c.seed;
        pre::writeWeatherFile(dir.file("days.bin"), settings);
        const auto run =
            pre_testing::runPre(pre_testing::card(0, 9999), dir.file("days.bin"), dir.file("hourly.txt"));
        ASSERT_EQ(run.result.status, 0);
        for (const std::string& line : run.hourly) ASSERT_EQ(line.size(), 38u) << line;

        const std::vector<Hour> hours = readAsTheModel(dir.file("hourly.txt"));
        ASSERT_EQ(hours.size(), static_cast<std::size_t>(c.days) * 24u);

        pre::WeatherGenerator generator(settings);
        DayRecord day;
        for (std::size_t i = 0; i < hours.size(); ++i) {
            if (i % 24 == 0) day = generator.nextDay();
            const std::size_t h = i % 24;
            const Hour& hour = hours[i];
            // Consecutive hours: hour 1 follows 24, day 1 follows the year's last day.
            EXPECT_EQ(hour.year, day.year);
            EXPECT_EQ(hour.day, static_cast<std::int32_t>(day.dayValue));
            EXPECT_EQ(hour.hour, static_cast<std::int32_t>(h) + 1);
            if (i > 0 && h == 0) {
                const Hour& last = hours[i - 1];
                if (hour.day == 1) {
                    EXPECT_EQ(last.day, pre::daysInYear(last.year));
                } else {
                    EXPECT_EQ(hour.day, last.day + 1);
                }
            }

            // The valid ranges of the model.
            EXPECT_TRUE(hour.direction >= 0.0f && hour.direction <= 360.0f) << i << " " << hour.direction;
            EXPECT_TRUE(hour.speed > 0.0f && hour.speed <= 98.9f) << i << " " << hour.speed;
            EXPECT_TRUE(hour.mixing >= 0.0f) << i;
            EXPECT_TRUE(hour.stability >= 1 && hour.stability <= 6) << i;
            EXPECT_TRUE(hour.temperature > 200.0f && hour.temperature < 330.0f) << i << " " << hour.temperature;

            // Back within rounding of what was generated: one decimal of miles
            // per hour and of degrees Fahrenheit, whole degrees and metres.
            EXPECT_NEAR(hour.speed, day.windSpeed[h], 0.03f) << i;
            EXPECT_NEAR(hour.temperature, day.temperature[h], 0.04f) << i;
            const float from = day.flowDirection[h] + 180.0f;
            EXPECT_NEAR(hour.direction, from > 360.0f ? from - 360.0f : from, 0.5f) << i;
            EXPECT_NEAR(hour.mixing, day.mixingHeight[h][0], 0.5f) << i;
            EXPECT_EQ(hour.stability, day.stabilityClass[h]) << i;
        }
    }
}

}  // namespace
