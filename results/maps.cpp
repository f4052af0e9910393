#include "results/maps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "results/plot_files.hpp"
#include "tools/number_text.hpp"
#include "tools/text.hpp"

namespace results {

std::string rankWords(std::int32_t rank) {
    if (rank == 1) return "highest";
    return tools::lowerCase(rankLabel(rank)) + " highest";  // "2ND" as "2nd"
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
                map.values.push_back(microgramsPerCubicMetreWide(value));
                if (!(std::abs(map.values.back()) <= std::numeric_limits<float>::max())) map.fitsGrid = false;
            }
            map.levels = levels.empty() ? tools::niceLevels(map.values) : levels;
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
