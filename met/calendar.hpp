// Civil dates: the proleptic Gregorian calendar of the observations, and the
// model's calendar of one year of the century, in which a year divisible by
// 4 has 366 days.
#pragma once

#include <cstdint>

namespace met {

struct Date {
    int year = 0;  // full year, e.g. 1988
    int month = 0;
    int day = 0;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};

inline bool isGregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline int daysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isGregorianLeapYear(year)) return 29;
    return days[month - 1];
}

inline bool isValidDate(const Date& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

// Days from 1970-01-01 to `date` (negative before it), after H. Hinnant's
// days_from_civil.
inline std::int64_t daysFromCivil(const Date& date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = date.month + (date.month > 2 ? -3 : 9);
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

inline Date civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<int>(days - era * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// The model's calendar: a year of the century divisible by 4 is a leap year.
inline bool isModelLeapYear(std::int32_t yearOfCentury) { return yearOfCentury % 4 == 0; }

// The day of the year of `month`/`day` in the model's year `yearOfCentury`;
// 0 for 29 February in a year of 365 days.
inline std::int32_t modelDayOfYear(std::int32_t yearOfCentury, int month, int day) {
    static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = isModelLeapYear(yearOfCentury);
    if (month == 2 && day == 29 && !leap) return 0;
    return before[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

}  // namespace met
