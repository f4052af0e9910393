// Where the labels of a map's terrain contours go, so that they can be
// read: clear of the receptor markers, of one another and of what the map
// draws in its corners.  All in page pixels.
#pragma once

#include <optional>
#include <vector>

#include "results/site_geometry.hpp"
#include "tools/svg.hpp"

namespace results {

// One label: the points of its contour it may stand on, the one it is
// meant for first, and the size of its text.
struct LabelPlan {
    std::vector<XY> candidates;  // the preferred point first
    double width = 0.0;
    double height = 0.0;
};

// The centre of each plan's label, in the plans' order, each placed after
// the ones before: none where every candidate's box leaves `page` or meets
// a label already placed or one of the `obstacles`.  Of the rest, the
// preferred point when its box is at least `clear` pixels from every
// marker (a circle of `markerRadius` around each of `markers`), otherwise
// the candidate whose box is farthest from the markers (the earliest of
// equals).
std::vector<std::optional<XY>> placeLabels(const std::vector<LabelPlan>& plans, const std::vector<XY>& markers,
                                           double markerRadius, const std::vector<tools::svg::Box>& obstacles,
                                           const tools::svg::Box& page, double clear);

// Points along `line` to stand a label on: its vertices and three points
// between each two.
std::vector<XY> pointsAlong(const std::vector<XY>& line);

}  // namespace results
