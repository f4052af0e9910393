/*
 * Turns a form's name into a Form and evaluates that Form over several runs. parseForm picks the
 * kind by pattern, has hoursFit check the hours against the records, and builds the wording.
 * computeForm calls yearOf once per run, then combines the years at each receptor by maximum or by
 * mean. yearOf takes the period mean, ranks the K-hour values directly, or first reduces them to
 * daily maxima and ranks the days. A receptor without a value in one of the years gets none in the
 * result.
 */
#include "results/forms.hpp"

#include <algorithm>
#include <numeric>
#include <regex>

#include "results/maps.hpp"
#include "results/plot_files.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

// The K-hour values a form takes from records of `window` hours: blocks of
// K hours (K dividing 24) of hourly records, or the running averages
// themselves.
bool hoursFit(std::int32_t hours, std::int32_t window, std::string& why) {
    // Records that are running averages cannot be cut into blocks of another length, so with a
    // window of 8 only 8 passes, and 1 or 24 is refused.
    if (window > 1) {
        if (hours == window) return true;
        why = "the records are " + std::to_string(window) + "-hour running averages: a form takes " +
              std::to_string(window) + "-hour values of them only";
        return false;
    }
    // The test for at least 1 comes before the remainder, so zero never becomes a divisor. What
    // passes is 1, 2, 3, 4, 6, 8, 12 and 24.
    if (hours >= 1 && hours <= 24 && 24 % hours == 0) return true;
    why = "the hours of a block must divide 24";
    return false;
}

// 24 hours of hourly records give "24-hour"; 8 hours with a window of 8 give "8-hour running".
std::string valuesOf(std::int32_t hours, std::int32_t window) {
    return std::to_string(hours) + "-hour" + (window > 1 ? " running" : "");
}

// "98th", as ranks are said.
std::string percentileWords(std::int32_t percentile) { return tools::lowerCase(rankLabel(percentile)); }

// Index of the n-th highest of `count` values (n from 1), the earliest of
// equal values ranking higher; nothing when there are fewer than n.
template <class Value>
std::optional<std::size_t> nthHighest(std::size_t count, std::int32_t n, const Value& value) {
    const auto wanted = static_cast<std::size_t>(n);
    if (n < 1 || wanted > count) return std::nullopt;
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Only the first n places are put in order, which is all that the n-th highest needs.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          // Equal values are ordered by index, because partial_sort does not keep
                          // their order by itself. For 5, 7, 7, 3 the first is index 1, the second
                          // index 2 and the third index 0.
                          const float va = value(a), vb = value(b);
                          return va > vb || (va == vb && a < b);
                      });
    return order[wanted - 1];
}

// K-hour values of a run: the blocks (or the records, for running averages).
Series kHourSeries(const Concentrations& values, const Timeline& timeline, std::int32_t hours) {
    // A running average already covers its hours, so each record is taken as a block of one.
    return blockSeries(values, timeline, timeline.window() > 1 ? 1 : hours);
}

// The highest K-hour value of each day at each receptor, and its block.
struct DailyMaxima {
    std::size_t days = 0;
    std::vector<float> values;         // [day * receptors + receptor]
    std::vector<std::size_t> block;    // the block of the K-hour series, likewise
};

// Walks the blocks once, moving the day forward only, so the blocks and the days must both be in
// time order.
DailyMaxima dailyMaxima(const Series& blocks, const Timeline& timeline, std::int32_t receptors) {
    // The days as the daily maxima take them; each block lies in one of them.
    const std::vector<Period> days = dayPeriods(timeline);
    DailyMaxima result;
    result.days = days.size();
    const auto count = static_cast<std::size_t>(receptors);
    result.values.assign(days.size() * count, 0.0f);
    result.block.assign(days.size() * count, 0);
    std::size_t day = 0;
    // Marks the days that already have a block. Without it a day whose values are all 0 would keep
    // block 0, which may belong to another day.
    std::vector<bool> started(days.size(), false);
    for (std::size_t b = 0; b < blocks.periods.size(); ++b) {
        const std::int32_t first = blocks.periods[b].first;
        while (day + 1 < days.size() && first >= days[day + 1].first) ++day;
        for (std::size_t r = 0; r < count; ++r) {
            const float value = blocks.values[b * count + r];
            float& highest = result.values[day * count + r];
            // The strict comparison keeps the earliest block among equal values.
            if (!started[day] || value > highest) {
                highest = value;
                result.block[day * count + r] = b;
            }
        }
        // Set after the receptor loop, since one flag serves all the receptors of the day.
        started[day] = true;
    }
    return result;
}

// Gives one run's value at each receptor, with the period it came from. Receptors start as absent
// with value 0 and stay so when the rank cannot be reached.
FormYear yearOf(const Form& form, const Concentrations& values, const Timeline& timeline) {
    const std::int32_t receptors = values.receptors;
    const auto count = static_cast<std::size_t>(receptors);
    FormYear year;
    year.values.assign(count, 0.0f);
    year.present.assign(count, 0);
    year.when.assign(count, Moment{});
    year.from.assign(count, Period{});
    // Handled before kHourSeries is called, because parseForm leaves the hours at 0 for this kind.
    if (form.kind == FormKind::meanOfAnnualMeans) {
        const Series period = periodSeries(values, timeline);
        for (std::size_t r = 0; r < count; ++r) {
            year.values[r] = period.values[r];
            year.present[r] = 1;
            year.when[r] = period.periods.front().end;
            year.from[r] = period.periods.front();
        }
        return year;
    }
    const Series blocks = kHourSeries(values, timeline, form.hours);
    // Ranks every block of the run, so two of the highest values may fall on the same day; the
    // daily maxima further down allow one per day.
    if (form.kind == FormKind::highestOfRanked) {
        year.rank = form.rank;
        for (std::int32_t r = 0; r < receptors; ++r) {
            const auto at = nthHighest(blocks.periods.size(), form.rank, [&](std::size_t p) {
                return blocks.value(p, r, receptors);
            });
            if (!at) continue;
            const auto i = static_cast<std::size_t>(r);
            year.values[i] = blocks.value(*at, r, receptors);
            year.present[i] = 1;
            year.when[i] = blocks.periods[*at].end;
            year.from[i] = blocks.periods[*at];
        }
        return year;
    }
    const DailyMaxima daily = dailyMaxima(blocks, timeline, receptors);
    year.days = static_cast<std::int32_t>(daily.days);
    // Whole-number division rounds down: the 98th percentile of 365 days is 2 * 365 / 100 = 7,
    // plus 1, so rank 8; with 49 days it is rank 1. For percentiles from 1 to 99 the rank never
    // exceeds the days, unless there are none.
    year.rank = form.kind == FormKind::meanOfPercentiles ? (100 - form.percentile) * year.days / 100 + 1 : form.rank;
    for (std::int32_t r = 0; r < receptors; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const auto at = nthHighest(daily.days, year.rank, [&](std::size_t d) { return daily.values[d * count + i]; });
        if (!at) continue;
        // The rank finds a day; the stored block leads back to the hours that gave its maximum.
        const std::size_t b = daily.block[*at * count + i];
        year.values[i] = daily.values[*at * count + i];
        year.present[i] = 1;
        year.when[i] = blocks.periods[b].end;
        year.from[i] = blocks.periods[b];
    }
    return year;
}

}  // namespace

std::optional<Form> parseForm(std::string_view name, std::int32_t window, std::string& why) {
    const std::string id = tools::lowerCase(std::string(name));
    // The patterns admit no leading zero and at most four digits, so a rank or percentile is at
    // least 1 and stoi cannot overflow.
    static const std::regex daily("h([1-9][0-9]{0,3})dm([1-9][0-9]?)h");
    static const std::regex ranked("h([1-9][0-9]{0,3})h([1-9][0-9]?)h");
    static const std::regex percentile("p([1-9][0-9]?)dm([1-9][0-9]?)h");
    std::smatch match;
    Form form;
    form.id = id;
    if (id == "annual") {
        form.kind = FormKind::meanOfAnnualMeans;
        form.hours = 0;
        form.title = "mean of the annual means";
        form.yearly = "annual mean";
        return form;
    }
    // The match refers into id, which must therefore stay unchanged until the groups are read.
    if (std::regex_match(id, match, daily)) {
        form.kind = FormKind::meanOfRankedDailyMaxima;
    } else if (std::regex_match(id, match, ranked)) {
        form.kind = FormKind::highestOfRanked;
    } else if (std::regex_match(id, match, percentile)) {
        form.kind = FormKind::meanOfPercentiles;
    } else {
        why = "'" + std::string(name) + "' is not a form: hNdmKh, hNhKh, annual or pPPdmKh (h4dm1h, h2h24h, p98dm24h)";
        return std::nullopt;
    }
    // The first group is a rank or a percentile, depending on the kind; the second is always the
    // hours.
    const std::int32_t first = std::stoi(match[1].str());
    form.hours = std::stoi(match[2].str());
    if (!hoursFit(form.hours, window, why)) {
        why = "--form " + id + ": " + why;
        return std::nullopt;
    }
    const std::string kHour = valuesOf(form.hours, window);
    switch (form.kind) {
        case FormKind::meanOfRankedDailyMaxima:
            form.rank = first;
            form.yearly = rankWords(first) + " daily maximum " + kHour + " value";
            form.title = "mean over the years of the " + form.yearly + "s";
            break;
        case FormKind::highestOfRanked:
            form.rank = first;
            form.yearly = rankWords(first) + " " + kHour + " value";
            form.title = "highest over the years of the " + form.yearly + "s";
            break;
        case FormKind::meanOfPercentiles:
            form.percentile = first;
            form.yearly = percentileWords(first) + " percentile of the daily maximum " + kHour + " values";
            form.title = "mean over the years of the " + form.yearly;
            break;
        // The annual form has returned above; the case keeps the switch complete.
        case FormKind::meanOfAnnualMeans: break;
    }
    return form;
}

// Runs and timelines are paired by position, so there must be a timeline for each run. All runs
// must have the same receptors in the same order, as the count comes from the first.
FormValues computeForm(const Form& form, const std::vector<const Concentrations*>& runs,
                       const std::vector<const Timeline*>& timelines) {
    FormValues result;
    result.form = form;
    for (std::size_t n = 0; n < runs.size(); ++n) result.years.push_back(yearOf(form, *runs[n], *timelines[n]));
    const std::size_t count = runs.empty() ? 0 : static_cast<std::size_t>(runs.front()->receptors);
    result.values.assign(count, 0.0f);
    result.present.assign(count, 0);
    result.fromYear.assign(count, -1);
    for (std::size_t r = 0; r < count; ++r) {
        // One missing year removes the receptor altogether, so a mean is never taken over fewer
        // years than there are runs.
        const bool all = std::all_of(result.years.begin(), result.years.end(),
                                     [r](const FormYear& year) { return year.present[r] != 0; });
        if (!all || result.years.empty()) continue;
        result.present[r] = 1;
        if (form.kind == FormKind::highestOfRanked) {
            // The strict comparison leaves the earliest run in place on a tie: yearly values 3, 5,
            // 5 give fromYear 1.
            std::size_t best = 0;
            for (std::size_t n = 1; n < result.years.size(); ++n)
                if (result.years[n].values[r] > result.years[best].values[r]) best = n;
            result.values[r] = result.years[best].values[r];
            result.fromYear[r] = static_cast<std::int32_t>(best);
        } else {
            // The mean of the years, summed in 64 bits in the order of the runs.
            double sum = 0.0;
            for (const FormYear& year : result.years) sum += static_cast<double>(year.values[r]);
            result.values[r] = static_cast<float>(sum / static_cast<double>(result.years.size()));
        }
    }
    return result;
}

}  // namespace results
