#include "results/map_labels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace results {

namespace svg = tools::svg;

namespace {

constexpr double labelGap = 2.0;  // pixels between two labels, or a label and the page's edge

svg::Box boxAt(const XY& centre, const LabelPlan& plan) {
    return {centre.x - plan.width / 2.0, centre.y - plan.height / 2.0, centre.x + plan.width / 2.0,
            centre.y + plan.height / 2.0};
}

bool apart(const svg::Box& a, const svg::Box& b, double gap) {
    return a.maxX + gap <= b.minX || b.maxX + gap <= a.minX || a.maxY + gap <= b.minY || b.maxY + gap <= a.minY;
}

bool inside(const svg::Box& box, const svg::Box& page) {
    return box.minX >= page.minX + labelGap && box.maxX <= page.maxX - labelGap && box.minY >= page.minY + labelGap &&
           box.maxY <= page.maxY - labelGap;
}

// How far the box is from the nearest marker's edge (negative when it
// covers part of one); unbounded without markers.  The search ends as soon
// as a marker is `floor` or closer: the value is then no more than `floor`.
double clearance(const svg::Box& box, const std::vector<XY>& markers, double radius, double floor) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const XY& m : markers) {
        const double dx = std::max({box.minX - m.x, 0.0, m.x - box.maxX});
        const double dy = std::max({box.minY - m.y, 0.0, m.y - box.maxY});
        nearest = std::min(nearest, std::hypot(dx, dy) - radius);
        if (nearest <= floor) break;
    }
    return nearest;
}

}  // namespace

std::vector<std::optional<XY>> placeLabels(const std::vector<LabelPlan>& plans, const std::vector<XY>& markers,
                                           double markerRadius, const std::vector<svg::Box>& obstacles,
                                           const svg::Box& page, double clear) {
    std::vector<std::optional<XY>> placed;
    std::vector<svg::Box> taken = obstacles;
    for (const LabelPlan& plan : plans) {
        std::optional<XY> best;
        double bestClearance = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < plan.candidates.size(); ++i) {
            const svg::Box box = boxAt(plan.candidates[i], plan);
            if (!inside(box, page)) continue;
            if (!std::all_of(taken.begin(), taken.end(),
                             [&box](const svg::Box& other) { return apart(box, other, labelGap); }))
                continue;
            // A candidate no farther from the markers than the best so far
            // cannot take its place.
            const double c =
                clearance(box, markers, markerRadius, i == 0 ? -std::numeric_limits<double>::infinity() : bestClearance);
            if (i == 0 && c >= clear) {
                best = plan.candidates[i];
                break;
            }
            if (c > bestClearance) {
                bestClearance = c;
                best = plan.candidates[i];
            }
        }
        if (best) taken.push_back(boxAt(*best, plan));
        placed.push_back(best);
    }
    return placed;
}

std::vector<XY> pointsAlong(const std::vector<XY>& line) {
    std::vector<XY> points;
    for (std::size_t i = 0; i < line.size(); ++i) {
        points.push_back(line[i]);
        if (i + 1 == line.size()) break;
        for (const double t : {0.25, 0.5, 0.75})
            points.push_back({line[i].x + t * (line[i + 1].x - line[i].x), line[i].y + t * (line[i + 1].y - line[i].y)});
    }
    return points;
}

}  // namespace results
