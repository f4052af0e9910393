/*
 * Counts the prepared hours into the page's tables in one pass, then takes the range of heights
 * from each day record in a second. Every hour enters both class tables, but a calm or an hour
 * lacking direction or speed stays out of the rose.
 */
#include "met/page_data.hpp"

#include <algorithm>
#include <cmath>

namespace met {

namespace {

// Any value outside 1 to 6 falls into the last column.
std::size_t classIndex(std::int32_t stability) {
    return stability >= 1 && stability <= 6 ? static_cast<std::size_t>(stability - 1) : 6;
}

}  // namespace

PageData pageData(const Preparation& run) {
    PageData page;
    for (const PreparedHour& hour : run.hours) {
        const std::size_t k = classIndex(hour.stabilityClass);
        ++page.classesByMonth[static_cast<std::size_t>(hour.date.month - 1)][k];
        ++page.classesByHour[static_cast<std::size_t>(hour.hour - 1)][k];
        if (hour.calm) {
            ++page.calms;
            continue;
        }
        if (hour.flowSpread == missingDirection || hour.windSpeed == missingSpeed) continue;
        // Back from the flow vector to the direction the wind comes from.
        const double from = std::fmod(static_cast<double>(hour.flowSpread) + 180.0, 360.0);
        // Half a sector is added so that north spans the wrap at 360: 350 becomes 1.25 and falls
        // in sector 0, 90 becomes 101.25 and falls in sector 4.
        const auto sector = static_cast<std::size_t>(std::floor(std::fmod(from + 11.25, 360.0) / 22.5)) % roseSectors;
        // A speed on a bound belongs to the class above: 4.0 m/s gives index 2.
        std::size_t speed = 0;
        while (speed + 1 < roseSpeedClasses.size() && hour.windSpeed >= roseSpeedClasses[speed + 1]) ++speed;
        ++page.rose[sector][speed];
        ++page.roseHours;
    }
    for (const pre::DayRecord& record : run.days) {
        PageData::DayMixing day;
        day.day = static_cast<std::int32_t>(record.dayValue);
        for (const auto& pair : record.mixingHeight) {
            if (pair[0] == missingMixingHeight) continue;
            day.lowest = day.lowest ? std::min(*day.lowest, pair[0]) : pair[0];
            day.highest = day.highest ? std::max(*day.highest, pair[0]) : pair[0];
        }
        page.mixing.push_back(day);
    }
    return page;
}

}  // namespace met
