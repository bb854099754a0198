/*
 * Checks the rectangles a trail surface reports for repainting, computed from drawings and a frame
 * height alone. One test pins the extent of a whole drawing; the other compares pairs of drawings,
 * where a stroke that only gained a point costs just its new end and an unchanged drawing costs
 * nothing.
 */
#include "backends/gtk/trail/GtkTrailSurface.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using Extent = GtkTrailSurface::Extent;

TrailPaint stroke(std::vector<Point> points, double width = 10, bool closed = false) {
    return {TrailPaint::Kind::stroke, std::move(points), closed, {0.9, 0.7, 0.3, 0.35}, width};
}

TEST(GtkTrailSurfaceExtents, ADrawingCoversItsPointsGrownByHalfTheLineAndAntialiasingWithYDown) {
    const TrailDrawing drawing{{stroke({{100, 800}, {200, 700}}, 10)}};
    // y measured down from the top of a 900-point frame: 100 … 200; 5 for half the line, 2 for antialiasing.
    EXPECT_EQ(GtkTrailSurface::extentOf(drawing, 900), (Extent{93, 93, 114, 114}));
    EXPECT_TRUE(GtkTrailSurface::extentOf({}, 900).empty());
}

TEST(GtkTrailSurfaceExtents, OnlyTheNewEndOfAGrowingStrokeIsRepainted) {
    const std::vector<Point> start{{100, 100}, {300, 100}, {300, 300}};
    std::vector<Point> longer = start;
    longer.push_back({320, 310});
    const TrailDrawing before{{stroke(start, 10), stroke(start, 3)}};
    const TrailDrawing grown{{stroke(longer, 10), stroke(longer, 3)}};
    // From the last shared point (300, 300) to the new one, with the wider line's margin.
    EXPECT_EQ(GtkTrailSurface::changedExtent(before, grown, 900), (Extent{293, 583, 34, 24}));
    EXPECT_TRUE(GtkTrailSurface::changedExtent(grown, grown, 900).empty());

    const Extent everything = GtkTrailSurface::extentOf(grown, 900);
    TrailDrawing recoloured = grown;
    // Only the second paint changes here and every point stays put, so comparing points, or the
    // first paint alone, would miss it.
    recoloured.paints[1].color.alpha = 1;
    TrailDrawing closedLoop = grown;
    closedLoop.paints[0].closed = true;
    std::vector<Point> moved = longer;
    // The margin is 7 (5 for half the line, 2 for antialiasing), so moving this point to x = 90
    // makes the new extent start at 83 where the old one starts at 93. The repaint has to cover
    // both.
    moved[0] = {90, 100};
    const struct {
        const char* change;
        TrailDrawing after;
    } redrawnWhole[] = {
        {"another colour", recoloured},
        {"a closed path", closedLoop},
        {"an earlier point moved", TrailDrawing{{stroke(moved, 10), stroke(moved, 3)}}},
        {"another number of paints", TrailDrawing{{stroke(longer, 10)}}},
        {"cleared", TrailDrawing{}},
    };
    for (const auto& [change, after] : redrawnWhole) {
        EXPECT_EQ(GtkTrailSurface::changedExtent(grown, after, 900),
                  everything.united(GtkTrailSurface::extentOf(after, 900)))
            << change;
    }
}

}  // namespace
}  // namespace orbel
