// The terrain contours' labels on a map: kept in their row where that is
// clear, moved along the contour away from the receptors' markers where it
// is not, and never over one another, the page's edge or the map's corners.
#include "results/map_labels.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using results::LabelPlan;
using results::placeLabels;
using results::XY;

const tools::svg::Box page{0, 0, 400, 300};

LabelPlan plan(std::vector<XY> candidates) {
    LabelPlan p;
    p.candidates = std::move(candidates);
    p.width = 40;
    p.height = 10;
    return p;
}

TEST(ContourLabels, StayInTheirRowWhereThatIsClear) {
    const auto placed = placeLabels({plan({{100, 100}, {300, 200}})}, {{100, 130}}, 5, {}, page, 3);
    ASSERT_TRUE(placed[0]);
    EXPECT_EQ(placed[0]->x, 100);
    EXPECT_EQ(placed[0]->y, 100);
}

TEST(ContourLabels, MoveAwayFromTheMarkersWhereTheRowIsCrowded) {
    // A marker under the preferred point, another 30 px from the second
    // candidate, none near the third.
    const auto placed =
        placeLabels({plan({{100, 100}, {200, 100}, {300, 200}})}, {{100, 102}, {200, 130}}, 5, {}, page, 3);
    ASSERT_TRUE(placed[0]);
    EXPECT_EQ(placed[0]->x, 300);
    EXPECT_EQ(placed[0]->y, 200);
    // Where every candidate is crowded, the least crowded one.
    const auto crowded = placeLabels({plan({{100, 100}, {200, 100}})}, {{100, 100}, {200, 108}}, 5, {}, page, 3);
    ASSERT_TRUE(crowded[0]);
    EXPECT_EQ(crowded[0]->x, 200);
}

TEST(ContourLabels, NeverMeetAnotherLabelTheEdgeOrACorner) {
    // Two contours that pass the same points: the second label goes to its
    // next point, a third finds none free.
    const auto placed = placeLabels({plan({{100, 100}, {200, 100}}), plan({{100, 100}, {200, 100}}),
                                     plan({{101, 101}, {199, 99}})},
                                    {}, 5, {}, page, 3);
    ASSERT_TRUE(placed[0] && placed[1]);
    EXPECT_EQ(placed[0]->x, 100);
    EXPECT_EQ(placed[1]->x, 200);
    EXPECT_FALSE(placed[2]);
    // A point whose label would cross the page's edge, or the box of the
    // north arrow, is not taken.
    const auto edge = placeLabels({plan({{10, 100}, {200, 20}, {200, 150}})}, {}, 5, {{150, 0, 250, 40}}, page, 3);
    ASSERT_TRUE(edge[0]);
    EXPECT_EQ(edge[0]->y, 150);
    EXPECT_FALSE(placeLabels({plan({{395, 100}})}, {}, 5, {}, page, 3)[0]);
}

TEST(ContourLabels, StandOnTheVerticesAndBetweenThem) {
    const std::vector<XY> along = results::pointsAlong({{0, 0}, {8, 0}, {8, 4}});
    ASSERT_EQ(along.size(), 9u);
    EXPECT_EQ(along[2].x, 4);
    EXPECT_EQ(along[4].x, 8);
    EXPECT_EQ(along[6].y, 2);
    EXPECT_EQ(along[8].y, 4);
}

}  // namespace
