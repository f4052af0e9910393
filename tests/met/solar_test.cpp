#include "met/solar.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using met::Date;
using met::Station;

constexpr double pi = 3.14159265358979323846;

double hoursOf(int hh, int mm) { return hh + mm / 60.0; }

TEST(SolarPosition, DeclinationAtTheEquinoxesAndSolsticesOf2001) {
    // The instants (UTC) of the equinoxes and solstices of 2001.
    struct Case {
        Date date;
        double hoursUtc;
        double declination;
    };
    const Case cases[] = {
        {{2001, 3, 20}, hoursOf(13, 31), 0.0},
        {{2001, 6, 21}, hoursOf(7, 38), 23.44},
        {{2001, 9, 22}, hoursOf(23, 4), 0.0},
        {{2001, 12, 21}, hoursOf(19, 21), -23.44},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(met::sunAt(met::julianDay(c.date, c.hoursUtc)).declination, c.declination, 0.02)
            << c.date.month << "/" << c.date.day;
}

TEST(SolarPosition, MeeusWorkedExample) {
    // Astronomical Algorithms, examples 25.a and 28.b: 1992 October 13.0 TD,
    // apparent declination -7.78507 degrees, equation of time 13 min 42.6 s.
    const met::SunAtInstant sun = met::sunAt(2448908.5);
    EXPECT_NEAR(sun.declination, -7.78507, 0.005);
    EXPECT_NEAR(sun.equationOfTime, 13.0 + 42.6 / 60.0, 0.05);
}

TEST(SolarPosition, ElevationsFromTheDeclinationAndTheHourAngle) {
    const Station greensboro{36.1, -79.95, -5.0};
    // At true solar noon the sun stands 90 - latitude + declination high.
    const Date solstice{2001, 6, 21};
    const met::SunTimes sun = met::sunTimes(greensboro, solstice);
    const double noon = (sun.sunrise + sun.sunset) / 2.0;
    const double declination = met::sunAt(met::julianDay(solstice, noon + 5.0)).declination;
    EXPECT_NEAR(met::solarElevation(greensboro, solstice, noon), 90.0 - 36.1 + declination, 0.01);

    // 09:00 LST: the hour angle from the true solar time, worked here.
    const Date day{1988, 3, 15};
    const met::SunAtInstant at = met::sunAt(met::julianDay(day, 9.0 + 5.0));
    const double trueSolarMinutes = 9.0 * 60.0 + at.equationOfTime + 4.0 * -79.95 - 60.0 * -5.0;
    const double hourAngle = (trueSolarMinutes / 4.0 - 180.0) * pi / 180.0;
    const double lat = 36.1 * pi / 180.0;
    const double dec = at.declination * pi / 180.0;
    const double elevation =
        std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(hourAngle)) * 180.0 / pi;
    EXPECT_NEAR(met::solarElevation(greensboro, day, 9.0), elevation, 1e-9);
}

TEST(SunTimes, SunriseAndSunsetWithTheSunsCentreAtMinus0833) {
    const Station albuquerque{35.04, -106.62, -7.0};
    const Date day{1990, 10, 1};
    const met::SunTimes sun = met::sunTimes(albuquerque, day);
    ASSERT_EQ(sun.kind, met::SunTimes::Kind::risesAndSets);
    // The declination of noon serves the whole day: off by under 0.1 degree
    // at sunrise and sunset.
    EXPECT_NEAR(met::solarElevation(albuquerque, day, sun.sunrise), -0.833, 0.1);
    EXPECT_NEAR(met::solarElevation(albuquerque, day, sun.sunset), -0.833, 0.1);
    // About 06:00 and 17:50 local standard time early in October.
    EXPECT_NEAR(sun.sunrise, 6.0, 0.1);
    EXPECT_NEAR(sun.sunset, 17.85, 0.1);

    const Station farNorth{80.0, 15.0, 1.0};
    EXPECT_EQ(met::sunTimes(farNorth, {2001, 12, 21}).kind, met::SunTimes::Kind::neverRises);
    EXPECT_EQ(met::sunTimes(farNorth, {2001, 6, 21}).kind, met::SunTimes::Kind::neverSets);
    EXPECT_TRUE(met::isNight(met::sunTimes(farNorth, {2001, 12, 21}), 12.0));
    EXPECT_FALSE(met::isNight(met::sunTimes(farNorth, {2001, 6, 21}), 0.5));
}

TEST(SunTimes, NightUntilAnHourAfterSunriseAndFromAnHourBeforeSunset) {
    met::SunTimes sun;
    sun.sunrise = 6.2;
    sun.sunset = 17.4;
    EXPECT_TRUE(met::isNight(sun, 7.19));
    EXPECT_FALSE(met::isNight(sun, 7.2));
    EXPECT_FALSE(met::isNight(sun, 16.4));
    EXPECT_TRUE(met::isNight(sun, 16.41));
}

}  // namespace
