/*
 * Finds the sun's declination and equation of time for an instant, and from them its elevation,
 * the day's sunrise and sunset, and whether an hour counts as night. Date and hour become a Julian
 * day, which sunAt turns into centuries from J2000.0; solarElevation and sunTimes both build on
 * its result. Stations give hours in local standard time, so utcOffset is subtracted before the
 * Julian day is taken. isNight works on a SunTimes made beforehand, so one result can serve a
 * whole day.
 */
#include "met/solar.hpp"

#include <cmath>

namespace met {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians(double degrees) { return degrees * pi / 180.0; }
constexpr double degrees(double radiansValue) { return radiansValue * 180.0 / pi; }

// The Julian day of 1970-01-01 00:00 UTC.
constexpr double unixEpochJulianDay = 2440587.5;
// The Julian day of J2000.0 and the days of a Julian century.
constexpr double j2000 = 2451545.0;
constexpr double daysPerCentury = 36525.0;
// The sun's centre at sunrise and sunset: 0.833 degrees below the horizon
// (its radius and the refraction at the horizon).
constexpr double sunriseZenith = 90.833;

// std::fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -30
// gives 330.
double wrap360(double angle) {
    const double wrapped = std::fmod(angle, 360.0);
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

}  // namespace

double julianDay(const Date& date, double hoursUtc) {
    // hoursUtc may be below 0 or above 24 and then runs into the neighbouring day: local hour 1 at
    // offset 2 arrives as -1.
    return static_cast<double>(daysFromCivil(date)) + unixEpochJulianDay + hoursUtc / 24.0;
}

SunAtInstant sunAt(double julianDayValue) {
    const double t = (julianDayValue - j2000) / daysPerCentury;
    const double meanLongitude = wrap360(280.46646 + t * (36000.76983 + t * 0.0003032));
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = radians(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2.0 * m) * (0.019993 - 0.000101 * t) + std::sin(3.0 * m) * 0.000289;
    const double trueLongitude = meanLongitude + centre;
    const double omega = radians(125.04 - 1934.136 * t);
    const double apparentLongitude = trueLongitude - 0.00569 - 0.00478 * std::sin(omega);
    // Nested degrees, minutes and seconds of arc: at t = 0 this is 23 degrees 26' 21.448", or
    // about 23.4393 degrees.
    const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(omega);

    SunAtInstant sun;
    sun.declination = degrees(std::asin(std::sin(radians(obliquity)) * std::sin(radians(apparentLongitude))));
    const double y = std::pow(std::tan(radians(obliquity) / 2.0), 2.0);
    const double l0 = radians(meanLongitude);
    // The bracket is in radians; the sun's hour angle moves one degree in 4 minutes, hence the
    // factor 4 after the conversion to degrees.
    sun.equationOfTime = 4.0 * degrees(y * std::sin(2.0 * l0) - 2.0 * eccentricity * std::sin(m) +
                                       4.0 * eccentricity * y * std::sin(m) * std::cos(2.0 * l0) -
                                       0.5 * y * y * std::sin(4.0 * l0) -
                                       1.25 * eccentricity * eccentricity * std::sin(2.0 * m));
    return sun;
}

double solarElevation(const Station& station, const Date& date, double localHours) {
    const SunAtInstant sun = sunAt(julianDay(date, localHours - station.utcOffset));
    // True solar time in minutes, and the hour angle from it.
    const double trueSolarMinutes =
        localHours * 60.0 + sun.equationOfTime + 4.0 * station.longitude - 60.0 * station.utcOffset;
    // Solar noon, 720 minutes, gives 0, and 1080 gives 90. Values beyond a half turn need no
    // wrapping, as just the cosine is used.
    const double hourAngle = trueSolarMinutes / 4.0 - 180.0;
    const double latitude = radians(station.latitude);
    const double declination = radians(sun.declination);
    double cosZenith = std::sin(latitude) * std::sin(declination) +
                       std::cos(latitude) * std::cos(declination) * std::cos(radians(hourAngle));
    // Rounding can carry the sum just past 1 or -1, where std::acos would return NaN.
    cosZenith = std::fmax(-1.0, std::fmin(1.0, cosZenith));
    return 90.0 - degrees(std::acos(cosZenith));
}

SunTimes sunTimes(const Station& station, const Date& date) {
    const SunAtInstant sun = sunAt(julianDay(date, 12.0 - station.utcOffset));
    const double latitude = radians(station.latitude);
    const double declination = radians(sun.declination);
    // With latitude and declination both 0 the hour angle comes to 90.833 degrees, a day of about
    // 12.11 hours.
    const double cosHourAngle = std::cos(radians(sunriseZenith)) / (std::cos(latitude) * std::cos(declination)) -
                                std::tan(latitude) * std::tan(declination);
    SunTimes times;
    // No hour angle has a cosine beyond 1 or -1, so both cases must leave before std::acos;
    // sunrise and sunset then stay 0 and mean nothing.
    if (cosHourAngle > 1.0) {
        times.kind = SunTimes::Kind::neverRises;
        return times;
    }
    if (cosHourAngle < -1.0) {
        times.kind = SunTimes::Kind::neverSets;
        return times;
    }
    const double hourAngle = degrees(std::acos(cosHourAngle));
    const double noonMinutes = 720.0 - 4.0 * station.longitude - sun.equationOfTime + 60.0 * station.utcOffset;
    times.sunrise = (noonMinutes - 4.0 * hourAngle) / 60.0;
    times.sunset = (noonMinutes + 4.0 * hourAngle) / 60.0;
    return times;
}

bool isNight(const SunTimes& sun, double localHours) {
    switch (sun.kind) {
    case SunTimes::Kind::neverRises: return true;
    case SunTimes::Kind::neverSets: return false;
    case SunTimes::Kind::risesAndSets: break;
    }
    // Both comparisons are strict: with sunrise 6 and sunset 18, stamps 7 to 17 are day.
    return localHours > sun.sunset - 1.0 || localHours < sun.sunrise + 1.0;
}

}  // namespace met
