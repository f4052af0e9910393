/*
 * Groups concentration records into clock blocks, the whole period and days, reduces each group to
 * one value per receptor, then ranks the results. computeDesignValues drives this: for each series
 * it calls blockSeries, periodSeries or dailyMaximumSeries, then passes the finished Series to
 * rankReceptors and, for blocks and the period, to topValues. Blocks and days both come from
 * groupByClock, so they split the records by the same rules. Record indexes from the Timeline are
 * used directly in the Concentrations, so the two must describe the same records in the same
 * order.
 */
#include "results/design_values.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "results/side_by_side.hpp"

namespace results {

namespace {

// C++ division cuts toward zero, so a negative quotient with a remainder is moved down by one: -1
// / 8 gives 0, which becomes -1. For hours 1 to 24 the correction never applies.
std::int32_t floorDivide(std::int32_t a, std::int32_t b) {
    const std::int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The year is part of the key, so day 1 of one year never joins day 1 of the next. `block` counts
// from 0 within the day.
struct BlockKey {
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::int32_t block = 0;
    bool operator==(const BlockKey&) const = default;
};

// The hour on the clock of the blocks: hour 00, which a file that counts
// its hours from 0 to 23 gives the hour ending at midnight, is hour 24 of
// the day before (day 1 the last day of the year before, which has 366
// days when its number is divisible by 4).
model::HourStamp blockClock(model::HourStamp clock) {
    if (clock.hour != 0) return clock;
    clock.hour = 24;
    if (clock.day > 1) {
        --clock.day;
    } else {
        // Year 0 wraps to 99: hour 0 of day 1 in year 0 becomes hour 24 of day 365 in year 99. In
        // year 1 it becomes day 366 of year 0, as 0 is divisible by 4.
        clock.year = clock.year > 0 ? clock.year - 1 : 99;
        clock.day = clock.year % 4 == 0 ? 366 : 365;
    }
    return clock;
}

// The 1 taken off keeps a block's closing hour inside it: with 8-hour blocks, hour 8 gives 7 / 8 =
// 0, hour 9 gives 1 and hour 24 gives 2.
BlockKey keyOf(const model::HourStamp& clock, std::int32_t hours) {
    const model::HourStamp hour = blockClock(clock);
    return {hour.year, hour.day, floorDivide(hour.hour - 1, hours)};
}

// The runs of consecutive records whose hours fall in one block of `hours`
// hours of one day, each hour later than the one before (an hour that
// comes again, as in a file of the same year twice, starts a new block).
std::vector<Period> groupByClock(const Timeline& timeline, std::int32_t hours) {
    std::vector<Period> periods;
    for (std::int32_t k = 0; k < timeline.records(); ++k) {
        const BlockKey key = keyOf(timeline.clock(k), hours);
        // The empty test has to come first, since record 0 has neither a block nor a record before
        // it. With 3-hour blocks, hours 1, 2 and 5 of a day give a block of two records and a
        // block of one.
        if (periods.empty() || !(keyOf(timeline.clock(periods.back().first), hours) == key) ||
            blockClock(timeline.clock(k)).hour <= blockClock(timeline.clock(k - 1)).hour) {
            Period period;
            period.first = k;
            period.nominal = hours;
            periods.push_back(period);
        }
        // Also counts the record that opened the block, so no period is empty and blockSeries can
        // divide by the count.
        ++periods.back().count;
    }
    for (Period& period : periods) {
        const std::int32_t last = period.first + period.count - 1;
        const Moment lastHour = timeline.at(last);
        const model::HourStamp lastClock = blockClock(lastHour.stamp);
        // The end is the block's closing hour even when that record is absent. An 8-hour block
        // whose last record is hour 14 has block 1, so it ends at hour 8 * 2 = 16 and its case
        // hour moves on by 2.
        const std::int32_t endHour = hours * (keyOf(lastHour.stamp, hours).block + 1);
        period.end = lastHour;
        period.end.stamp = lastClock;
        period.end.stamp.hour = endHour;
        period.end.caseHour = lastHour.caseHour + (endHour - lastClock.hour);
    }
    return periods;
}

std::string hoursText(std::int32_t hours) { return std::to_string(hours) + "h"; }

}  // namespace

Moment Series::momentOf(std::size_t period, std::int32_t receptorIndex, std::int32_t receptors,
                        const Timeline& timeline) const {
    // Only daily maxima fill atRecord; for the other kinds it is empty and must not be indexed.
    if (kind == SeriesKind::dailyMaximum)
        return timeline.at(atRecord[period * static_cast<std::size_t>(receptors) +
                                    static_cast<std::size_t>(receptorIndex)]);
    return periods[period].end;
}

Series blockSeries(const Concentrations& values, const Timeline& timeline, std::int32_t hours) {
    // A divisor of 24 makes the blocks fill the day exactly, so none crosses midnight. The test
    // for less than 1 comes first and keeps the remainder from dividing by zero.
    if (hours < 1 || 24 % hours != 0) throw std::invalid_argument("block hours must divide 24");
    if (timeline.window() > 1 && hours != 1) throw std::invalid_argument("running averages form no blocks");
    Series series;
    series.kind = SeriesKind::block;
    series.hours = hours;
    // `hours` is 1 here, so each record forms its own period and its mean is the record's value;
    // only the names differ from a 1-hour series.
    if (timeline.window() > 1) {
        series.id = "run" + hoursText(timeline.window());
        series.title = std::to_string(timeline.window()) + "-hour running";
    } else {
        series.id = "avg" + hoursText(hours);
        series.title = std::to_string(hours) + "-hour";
    }
    series.periods = groupByClock(timeline, hours);
    const auto receptors = static_cast<std::size_t>(values.receptors);
    series.values.assign(series.periods.size() * receptors, 0.0f);
    for (std::size_t p = 0; p < series.periods.size(); ++p) {
        const Period& period = series.periods[p];
        float* mean = series.values.data() + p * receptors;
        for (std::int32_t k = period.first; k < period.first + period.count; ++k) {
            const float* chi = values.chi.data() + static_cast<std::size_t>(k) * receptors;
            // `mean` holds running sums until the division below, which is why the values start at
            // zero.
            for (std::size_t r = 0; r < receptors; ++r) mean[r] = mean[r] + chi[r];
        }
        const auto divisor = static_cast<float>(period.count);
        for (std::size_t r = 0; r < receptors; ++r) {
            mean[r] = mean[r] / divisor;
            // Values near the largest 32-bit real whose sum is beyond it:
            // their mean, which 32 bits hold, from a 64-bit sum.
            if (!std::isfinite(mean[r])) {
                // The overflowed sum is lost, so the records are read again. Two values of 3.0E38
                // sum to 6.0E38, beyond 32 bits, yet their mean is 3.0E38.
                double sum = 0.0;
                for (std::int32_t k = period.first; k < period.first + period.count; ++k)
                    sum += static_cast<double>(values.at(k, static_cast<std::int32_t>(r)));
                mean[r] = static_cast<float>(sum / period.count);
            }
        }
    }
    return series;
}

Series periodSeries(const Concentrations& values, const Timeline& timeline) {
    Series series;
    series.kind = SeriesKind::period;
    series.hours = 0;
    series.id = "period";
    series.title = timeline.window() > 1 ? "period mean of the running averages" : "period mean";
    const auto receptors = static_cast<std::size_t>(values.receptors);
    Period period;
    period.first = 0;
    period.count = values.records;
    // Equal to the count, so isShort is never true for the period, whatever hours are missing.
    period.nominal = values.records;
    // Without records there is no last hour to look up: the one period keeps its default end and
    // its values are 0.
    if (values.records > 0) period.end = timeline.at(values.records - 1);
    series.periods.push_back(period);
    std::vector<double> sums(receptors, 0.0);
    for (std::int32_t k = 0; k < values.records; ++k) {
        const float* chi = values.chi.data() + static_cast<std::size_t>(k) * receptors;
        for (std::size_t r = 0; r < receptors; ++r) sums[r] += static_cast<double>(chi[r]);
    }
    series.values.resize(receptors);
    for (std::size_t r = 0; r < receptors; ++r)
        series.values[r] = values.records > 0 ? static_cast<float>(sums[r] / values.records) : 0.0f;
    return series;
}

std::vector<Period> dayPeriods(const Timeline& timeline) { return groupByClock(timeline, 24); }

Series dailyMaximumSeries(const Concentrations& values, const Timeline& timeline) {
    Series series;
    series.kind = SeriesKind::dailyMaximum;
    series.hours = 24;
    const std::int32_t window = timeline.window();
    series.id = "daymax" + hoursText(window);
    series.title = window > 1 ? "daily maximum " + std::to_string(window) + "-hour running" : "daily maximum 1-hour";
    series.periods = groupByClock(timeline, 24);
    const auto receptors = static_cast<std::size_t>(values.receptors);
    series.values.assign(series.periods.size() * receptors, 0.0f);
    series.atRecord.assign(series.periods.size() * receptors, 0);
    for (std::size_t p = 0; p < series.periods.size(); ++p) {
        const Period& period = series.periods[p];
        float* highest = series.values.data() + p * receptors;
        std::int32_t* at = series.atRecord.data() + p * receptors;
        for (std::size_t r = 0; r < receptors; ++r) {
            // Starting from the day's first record, not from zero, makes `at` name a record of
            // that day whatever the values are.
            highest[r] = values.at(period.first, static_cast<std::int32_t>(r));
            at[r] = period.first;
        }
        for (std::int32_t k = period.first + 1; k < period.first + period.count; ++k) {
            const float* chi = values.chi.data() + static_cast<std::size_t>(k) * receptors;
            for (std::size_t r = 0; r < receptors; ++r) {
                if (chi[r] > highest[r]) {
                    highest[r] = chi[r];
                    // An index into the whole timeline, not into the day, as momentOf hands it to
                    // Timeline::at.
                    at[r] = k;
                }
            }
        }
    }
    return series;
}

ReceptorRanks rankReceptors(const Series& series, std::int32_t receptors, std::int32_t ranks,
                            std::optional<float> threshold) {
    ReceptorRanks result;
    result.ranks = ranks;
    const auto kept = static_cast<std::size_t>(ranks);
    // Slots that no period fills keep the default Ranked, whose period of -1 marks them as having
    // no value.
    result.ranked.assign(static_cast<std::size_t>(receptors) * kept, Ranked{});
    if (threshold) result.atOrAbove.assign(static_cast<std::size_t>(receptors), 0);
    for (std::int32_t r = 0; r < receptors; ++r) {
        Ranked* list = result.ranked.data() + static_cast<std::size_t>(r) * kept;
        std::size_t filled = 0;
        for (std::size_t p = 0; p < series.periods.size(); ++p) {
            const float value = series.value(p, r, receptors);
            // Counted before the cut below, so periods that reach the threshold without earning a
            // rank are included.
            if (threshold && microgramsPerCubicMetre(value) >= *threshold) ++result.atOrAbove[static_cast<std::size_t>(r)];
            // Below the values greater than or equal to it: of equal values
            // the earlier stays higher.
            std::size_t at = filled;
            while (at > 0 && value > list[at - 1].value) --at;
            // With 0 ranks this also skips every value, so `kept - 1` below cannot wrap round.
            if (at >= kept) continue;
            // The last slot that may be written; a full list drops its lowest value. With 3 ranks
            // and 5, 3 kept, a 4 finds at = 1 and last = 2: the 3 moves to slot 2 and the 4 takes
            // slot 1.
            const std::size_t last = std::min(filled, kept - 1);
            for (std::size_t k = last; k > at; --k) list[k] = list[k - 1];
            list[at] = {value, static_cast<std::int32_t>(p)};
            if (filled < kept) ++filled;
        }
    }
    return result;
}

std::vector<TopValue> topValues(const Series& series, std::int32_t receptors, std::size_t count) {
    std::vector<TopValue> top;
    // One place more than is kept, as a value is inserted before the lowest is removed.
    top.reserve(count + 1);
    for (std::size_t p = 0; p < series.periods.size(); ++p) {
        for (std::int32_t r = 0; r < receptors; ++r) {
            const float value = series.value(p, r, receptors);
            // Periods and then receptors come in order, so a value goes
            // below the equal values already kept.
            if (top.size() == count && !(value > top.back().value)) continue;
            // Finds the first kept value that is lower: in 9, 7, 7, 4 a new 7 goes just before the
            // 4.
            auto at = std::upper_bound(top.begin(), top.end(), value,
                                       [](float v, const TopValue& kept) { return v > kept.value; });
            top.insert(at, TopValue{value, r, static_cast<std::int32_t>(p)});
            if (top.size() > count) top.pop_back();
        }
    }
    return top;
}

DesignValues computeDesignValues(const Concentrations& values, const Timeline& timeline,
                                 const std::vector<std::int32_t>& averages, std::int32_t ranks,
                                 std::optional<float> threshold, std::size_t topCount) {
    DesignValues result;
    result.threshold = threshold;
    std::vector<std::int32_t> hours = averages;
    std::sort(hours.begin(), hours.end());
    hours.erase(std::unique(hours.begin(), hours.end()), hours.end());
    // After sorting, 24, 8, 1, 8 is 1, 8, 24. The 1 must be in front because DesignValues::hourly
    // returns the first series; a length of 0 or less would come first and is refused here too.
    if (hours.empty() || hours.front() != 1) throw std::invalid_argument("the averages begin with 1 hour");
    // Each series on its own, side by side: the blocks, the period, the
    // daily maxima, each with its ranks and overall highest values.
    const std::size_t blocks = hours.size();
    const std::size_t count = blocks + 2;
    // Sized before the parallel part, so each call writes only the elements at its own index and
    // no vector grows meanwhile.
    result.series.resize(count);
    result.ranks.resize(count);
    result.top.resize(count);
    forEachSideBySide(count, [&](std::size_t i) {
        Series& series = result.series[i];
        if (i < blocks) series = blockSeries(values, timeline, hours[i]);
        else if (i == blocks) series = periodSeries(values, timeline);
        else series = dailyMaximumSeries(values, timeline);
        // Only block series are counted against the threshold; for the others atOrAbove stays
        // empty.
        const bool counted = series.kind == SeriesKind::block;
        result.ranks[i] = rankReceptors(series, values.receptors, ranks, counted ? threshold : std::nullopt);
        if (series.kind != SeriesKind::dailyMaximum) result.top[i] = topValues(series, values.receptors, topCount);
    });
    return result;
}

}  // namespace results
