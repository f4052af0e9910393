/*
 * Turns ranked design values and form values into ValueMap records, ready for contouring.
 * valueMaps takes each series rank by rank and formMaps takes one map per form. Both convert to
 * ug/m3, test each value against the 32-bit range, and pick the levels last, because automatic
 * levels are derived from the finished values. The isopleths are left unset here.
 */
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
                                const std::vector<double>& levels, const Timeline& timeline) {
    std::vector<ValueMap> maps;
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        const ReceptorRanks& ranks = values.ranks[s];
        // A period series has a single value per receptor, read at index 0, so it gets one map
        // whatever the number of ranks.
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
                // Written as a negated comparison so that NaN, which compares false with
                // everything, also clears the flag. One such receptor is enough for the whole map.
                if (!(std::abs(map.values.back()) <= std::numeric_limits<float>::max())) map.fitsGrid = false;
                std::string when;
                // A period below 0 has no moment to look up. The empty string is still pushed, so
                // that `when` stays parallel to `values`.
                if (series.kind != SeriesKind::period && ranks.at(r, k).period >= 0)
                    when = dateText(series.momentOf(static_cast<std::size_t>(ranks.at(r, k).period), r, receptors,
                                                    timeline));
                map.when.push_back(std::move(when));
            }
            map.levels = levels.empty() ? tools::niceLevels(map.values) : levels;
            // With three ranks, a block series is reported at k = 1 and daily maxima at k = 3.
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

namespace results {

std::vector<ValueMap> formMaps(const std::vector<FormValues>& forms, const std::vector<double>& levels) {
    std::vector<ValueMap> maps;
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const FormValues& form = forms[f];
        ValueMap map;
        map.series = f;
        map.id = form.form.id;
        map.title = "form " + form.form.id;  // the legend's heading: the form's words are too long
        for (std::size_t r = 0; r < form.values.size(); ++r) {
            // The 0 put in for an absent value also takes part in the automatic levels below.
            map.values.push_back(form.present[r] ? microgramsPerCubicMetreWide(form.values[r]) : 0.0);
            if (!(std::abs(map.values.back()) <= std::numeric_limits<float>::max())) map.fitsGrid = false;
            map.when.emplace_back();
        }
        map.levels = levels.empty() ? tools::niceLevels(map.values) : levels;
        map.inReport = true;
        maps.push_back(std::move(map));
    }
    return maps;
}

}  // namespace results
