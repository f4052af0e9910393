#include "model/physics/wind_profile.hpp"

#include <gtest/gtest.h>

namespace model {
namespace {

HourlyWeather hour(std::int32_t stabilityClass, float windSpeed1, float exponent, float mixingHeight = 800.0f) {
    HourlyWeather w;
    w.stabilityClass = stabilityClass;
    w.windSpeed1 = windSpeed1;
    w.wspdExponent = exponent;
    w.mixingHeight = mixingHeight;
    w.windSpeed2 = 4.0f;
    return w;
}

TEST(WindProfile, CeilingsFromU10InNeutralAndStableHoursAndFromTheMixingHeightOtherwise) {
    ModelParameters p;
    p.anemometerHeight1 = 5.0f;
    p.anemometerHeight2 = 300.0f;
    // U10 = 1 x (10 / 5)^0.3 = 1.23114; 200 x U10 = 246.229 m.
    const ProfileCeilings stable = profileCeilings(hour(5, 1.0f, 0.3f), p);
    EXPECT_NEAR(stable.level1, 246.229f, 0.001f);
    EXPECT_EQ(stable.level2, 300.0f);  // never below the anemometer
    const ProfileCeilings unstable = profileCeilings(hour(3, 1.0f, 0.3f, 500.0f), p);
    EXPECT_EQ(unstable.level1, 50.0f);
    EXPECT_EQ(unstable.level2, 300.0f);
}

TEST(WindProfile, StackTopSpeedFloorsAndCeiling) {
    ModelParameters p;
    const ProfileCeilings high{400.0f, 400.0f};
    // 2 x (100 / 10)^0.14.
    EXPECT_NEAR(stackTopWindSpeed(100.0f, high, hour(4, 2.0f, 0.14f), p), 2.76077f, 1e-5f);
    // A stack top 0.5 m above ZA counts as 1 m: 3 x (1 / 10)^0.2, not 3 x (0.5 / 10)^0.2.
    p.za = 19.5f;
    EXPECT_NEAR(stackTopWindSpeed(20.0f, high, hour(4, 3.0f, 0.2f), p), 1.89287f, 1e-5f);
    // Below 1 m/s the speed is 1 m/s.
    p.za = 0.0f;
    EXPECT_EQ(stackTopWindSpeed(5.0f, high, hour(4, 1.0f, 0.5f), p), 1.0f);
    // Above the level-1 ceiling the profile is not extrapolated.
    p.anemometerHeight1 = 5.0f;
    p.anemometerHeight2 = 300.0f;
    const ProfileCeilings stable = profileCeilings(hour(5, 1.0f, 0.3f), p);
    EXPECT_NEAR(stackTopWindSpeed(500.0f, stable, hour(5, 1.0f, 0.3f), p), 3.21892f, 1e-5f);
}

TEST(WindProfile, DilutionAtTheLevelThatPR004Chooses) {
    ModelParameters p;
    p.anemometerHeight1 = 10.0f;
    p.anemometerHeight2 = 50.0f;
    p.za = 5.0f;
    const ProfileCeilings ceilings{200.0f, 400.0f};
    const HourlyWeather w = hour(4, 2.0f, 0.3f);
    p.dilutionWindOption = DilutionMode::levelTwo;
    const DilutionLevel second = dilutionLevel(ceilings, w, p);
    EXPECT_EQ(second.ceiling, 400.0f);
    EXPECT_EQ(second.speed, 4.0f);
    EXPECT_EQ(second.anemometerHeight, 50.0f);
    // 4 x ((100 - 5 + 30) / 50)^0.3; a plume below 1 m counts as 1 m, and
    // the speed is not raised to 1 m/s here.
    EXPECT_NEAR(dilutionSpeed(second, 100.0f, 30.0f, 0.3f, p), 5.26553f, 1e-5f);
    EXPECT_NEAR(dilutionSpeed(second, 10.0f, -20.0f, 0.3f, p), 1.23700f, 1e-5f);
    for (const std::int32_t option : {1, 3}) {
        p.dilutionWindOption = static_cast<DilutionMode>(option);
        const DilutionLevel first = dilutionLevel(ceilings, w, p);
        EXPECT_EQ(first.ceiling, 200.0f) << option;
        EXPECT_EQ(first.speed, 2.0f) << option;
        EXPECT_EQ(first.anemometerHeight, 10.0f) << option;
    }
}

}  // namespace
}  // namespace model
