// The sun's position by the equations of NOAA's solar calculator, after
// J. Meeus, Astronomical Algorithms (1991): from the Julian century the sun's
// geometric mean longitude and anomaly, the eccentricity of the earth's
// orbit, the equation of centre, the apparent longitude, the corrected
// obliquity, then the declination and the equation of time; the hour angle
// from the true solar time at the station's longitude.  All in double
// precision; no correction for refraction.
#pragma once

#include "met/calendar.hpp"
#include "met/observations.hpp"

namespace met {

// The Julian day of `date` at `hoursUtc` hours after its midnight UTC.
double julianDay(const Date& date, double hoursUtc);

struct SunAtInstant {
    double declination = 0.0;      // degrees
    double equationOfTime = 0.0;   // minutes: true solar time minus mean solar time
};

SunAtInstant sunAt(double julianDay);

// The sun's elevation above the horizon (degrees, its centre, no refraction)
// at `localHours` hours after the local standard midnight that starts
// `date`, at `station`.
double solarElevation(const Station& station, const Date& date, double localHours);

// Sunrise and sunset of `date` in hours of local standard time, from the
// declination and the equation of time at local noon, with the sun's centre
// at -0.833 degrees.  Where the sun does not rise that day every hour is
// night; where it does not set, every hour is day.
struct SunTimes {
    enum class Kind { risesAndSets, neverRises, neverSets };
    Kind kind = Kind::risesAndSets;
    double sunrise = 0.0;
    double sunset = 0.0;
};

SunTimes sunTimes(const Station& station, const Date& date);

// Night, for Turner's method: the stamp `localHours` (the end of the hour)
// is later than one hour before sunset or earlier than one hour after
// sunrise.
bool isNight(const SunTimes& sun, double localHours);

}  // namespace met
