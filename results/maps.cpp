/*
 * Turns the design values into one map for each series and rank, with values in ug/m3, a title and
 * contour levels. Levels given by the caller apply to every map; otherwise each map gets its own
 * from its range of values. The isopleths stay empty here and are filled in by the caller.
 */
#include "results/maps.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "results/plot_files.hpp"

namespace results {

namespace {

double roundStep(double value) {
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    double best = decade;
    for (double step : {2.0, 5.0})
        if (step * decade <= value * (1.0 + 1e-9)) best = step * decade;
    return best;
}

// The value rounded to 12 significant digits, so that 0.1 * 3 reads 0.3.
double tidy(double value) {
    if (value == 0.0) return 0.0;
    const double scale = std::pow(10.0, 11 - std::floor(std::log10(std::abs(value))));
    return std::round(value * scale) / scale;
}

}  // namespace

std::vector<double> defaultLevels(const std::vector<double>& values) {
    std::vector<double> levels;
    if (values.empty()) return levels;
    const double highest = *std::max_element(values.begin(), values.end());
    const double lowest = *std::min_element(values.begin(), values.end());
    if (!(highest > 0.0)) return levels;
    const double floor = std::max(lowest, highest / 100.0);
    // Starts a decade below the floor; the test inside drops what is too low. Values from 0 to 50
    // have the floor 0.5 and give 1, 2, 5, 10, 20 and 50.
    for (double decade = std::pow(10.0, std::floor(std::log10(floor)) - 1); decade <= highest; decade *= 10.0) {
        for (double step : {1.0, 2.0, 5.0}) {
            const double level = tidy(step * decade);
            if (level > floor && level <= highest) levels.push_back(level);
        }
    }
    if (levels.size() >= 4) return levels;
    levels.clear();
    // For values from 40 to 50 the first way finds only 50; a fifth of the range is 2, which gives
    // 42, 44, 46, 48 and 50. When all values are equal the step is 0 and that value is the single
    // level.
    const double step = roundStep((highest - lowest) / 5.0);
    if (!(step > 0.0)) return {tidy(highest)};
    // Counting in whole multiples avoids the error that adding the step again and again would
    // build up.
    for (double k = std::floor(lowest / step) + 1; k * step <= highest * (1.0 + 1e-12); k += 1.0)
        levels.push_back(tidy(k * step));
    return levels;
}

std::string rankWords(std::int32_t rank) {
    if (rank == 1) return "highest";
    std::string ordinal = rankLabel(rank);  // "2ND"
    for (char& c : ordinal) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ordinal + " highest";
}

std::vector<ValueMap> valueMaps(const DesignValues& values, std::int32_t receptors,
                                const std::vector<double>& levels) {
    std::vector<ValueMap> maps;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        const ReceptorRanks& ranks = values.ranks[s];
        const std::int32_t lastRank = series.kind == SeriesKind::period ? 1 : ranks.ranks;
        for (std::int32_t k = 1; k <= lastRank; ++k) {
            ValueMap map;
            map.series = s;
            map.rank = k;
            map.id = valueId(series, k);
            map.title = series.kind == SeriesKind::period ? series.title : rankWords(k) + " " + series.title;
            for (std::int32_t r = 0; r < receptors; ++r) {
                const float value = series.kind == SeriesKind::period ? series.value(0, r, receptors)
                                                                        : ranks.at(r, k).value;
                map.values.push_back(static_cast<double>(microgramsPerCubicMetre(value)));
            }
            map.levels = levels.empty() ? defaultLevels(map.values) : levels;
            switch (series.kind) {
                case SeriesKind::block: map.inReport = k == 1; break;
                case SeriesKind::period: map.inReport = true; break;
                case SeriesKind::dailyMaximum: map.inReport = k == ranks.ranks; break;
            }
            maps.push_back(std::move(map));
        }
    }
    return maps;
}

}  // namespace results
