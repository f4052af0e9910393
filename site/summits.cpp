/*
 * Finds hilltops in an elevation grid in two passes. The first compares each cell with the highest
 * and lowest values in the block of cells around it, which filtered works out for the whole window
 * with slidingExtreme. The second takes the remaining candidates from the highest down and drops
 * those too near the source or too near a summit already taken. It depends on that order, because
 * a candidate is compared only with summits accepted before it.
 */
#include "site/summits.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace site {

namespace {

// The largest (or smallest) value within `reach` places on either side of
// each of `n` values at `values[k * stride]`, passing over NaN; NaN where
// the window holds nothing else.
void slidingExtreme(const float* values, std::size_t stride, std::size_t n, std::size_t reach, bool largest,
                    float* into) {
    const auto better = [largest](float a, float b) { return largest ? a >= b : a <= b; };
    // The candidates get worse from front to back, so the front is the extreme of the window. For
    // 3, 1, 2 with a reach of 1 the largest are 3, 3, 2: the 2 pushes out the 1, and the 3 leaves
    // at k = 2. Each index enters and leaves at most once, so a wide reach costs no more than a
    // narrow one.
    std::deque<std::size_t> kept;  // indices of a monotone run of candidates
    std::size_t next = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t last = std::min(n - 1, k + reach);
        for (; next <= last; ++next) {
            const float value = values[next * stride];
            if (std::isnan(value)) continue;
            while (!kept.empty() && better(value, values[kept.back() * stride])) kept.pop_back();
            kept.push_back(next);
        }
        while (!kept.empty() && kept.front() + reach < k) kept.pop_front();
        into[k * stride] = kept.empty() ? std::numeric_limits<float>::quiet_NaN() : values[kept.front() * stride];
    }
}

// The extreme of a block is the extreme of its rows' extremes, so a pass along the rows and one
// down the columns suffice. Each pass needs a separate output, because slidingExtreme still reads
// values behind the place it writes.
std::vector<float> filtered(const GroundWindow& window, std::size_t reachColumns, std::size_t reachRows, bool largest) {
    const auto columns = static_cast<std::size_t>(window.columns);
    const auto rows = static_cast<std::size_t>(window.rows);
    std::vector<float> across(window.metres.size()), result(window.metres.size());
    for (std::size_t r = 0; r < rows; ++r)
        slidingExtreme(window.metres.data() + r * columns, 1, columns, reachColumns, largest, across.data() + r * columns);
    for (std::size_t c = 0; c < columns; ++c)
        slidingExtreme(across.data() + c, columns, rows, reachRows, largest, result.data() + c);
    return result;
}

}  // namespace

std::vector<Summit> findSummits(const Ground& ground, const SummitRule& rule) {
    const GroundWindow& window = ground.window();
    if (window.metres.empty()) return {};
    // A spacing of 1000 m over 30 m cells gives 33 cells. The minimum of 1 makes sure that a cell
    // is compared with its neighbours on a coarse grid too.
    const auto reach = [&rule](double side) {
        return static_cast<std::size_t>(std::max(1.0, std::round(rule.spacingMetres / side)));
    };
    const std::vector<float> highest = filtered(window, reach(ground.cellSides()[0]), reach(ground.cellSides()[1]), true);
    const std::vector<float> lowest = filtered(window, reach(ground.cellSides()[0]), reach(ground.cellSides()[1]), false);
    const std::vector<std::uint8_t> inside = ground.withinRadius(rule.radiusMetres);

    struct Candidate {
        int column, row;
        float metres;
    };
    std::vector<Candidate> candidates;
    for (int r = 0; r < window.rows; ++r) {
        for (int c = 0; c < window.columns; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(window.columns) +
                                  static_cast<std::size_t>(c);
            const float value = window.metres[k];
            // The filters pass over NaN, so a cell without data still has extremes from its
            // neighbours and must be rejected by its own value. Equality with the highest is
            // allowed, which makes every cell of a flat top pass this test.
            if (inside[k] == 0 || std::isnan(value) || value < highest[k]) continue;
            if (!(static_cast<double>(value) - static_cast<double>(lowest[k]) >= rule.reliefMetres)) continue;
            candidates.push_back({c, r, value});
        }
    }
    // Highest first; equal heights in the order of the rows and columns.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.metres > b.metres; });
    std::vector<Point> centres;
    centres.reserve(candidates.size());
    for (const Candidate& candidate : candidates) centres.push_back(ground.cellCentre(candidate.column, candidate.row));
    ground.frames().demToDeck(centres);

    std::vector<Summit> summits;
    const Point source = ground.source();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Point p = centres[i];
        if (!std::isfinite(p.x)) continue;
        if (std::hypot(p.x - source.x, p.y - source.y) <= rule.clearOfSourceMetres) continue;
        // With a spacing of 1000 m, equal cells at 0, 600 and 1200 m leave the first and the
        // third: the second was dropped and no longer crowds anything.
        const bool crowded = std::any_of(summits.begin(), summits.end(), [&](const Summit& s) {
            return std::hypot(p.x - s.deck.x, p.y - s.deck.y) < rule.spacingMetres;
        });
        if (!crowded) summits.push_back({p, candidates[i].metres});
    }
    return summits;
}

}  // namespace site
