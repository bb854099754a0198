/*
 * Checks the trail overlay at two levels. The view is tested as a pure function from its points,
 * loop and finalized flag to a list of paints. The window is tested through a simulated surface
 * that records its frame, its visibility, how often it was ordered front and the last drawing it
 * was given.
 */
#include "gesture/CircleTrailWindow.h"

#include "backends/sim/SimTrailSurfaces.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using Kind = TrailPaint::Kind;

// A paint with its points reduced to their number. The cases give trail and loop different sizes,
// 2 and 7, so the count tells which of them was painted.
struct PaintShape {
    Kind kind;
    bool closed;
    Color color;
    double lineWidth;
    std::size_t pointCount;
    friend bool operator==(const PaintShape&, const PaintShape&) = default;
};

std::vector<PaintShape> shapesOf(const TrailDrawing& drawing) {
    std::vector<PaintShape> shapes;
    for (const auto& paint : drawing.paints) {
        shapes.push_back({paint.kind, paint.closed, paint.color, paint.lineWidth, paint.points.size()});
    }
    return shapes;
}

// A zigzag: (10, 20), (15, 27), (20, 20) and so on. Only the number of points matters to the
// drawing rules.
std::vector<Point> somePoints(std::size_t count) {
    std::vector<Point> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back({10.0 + 5 * i, 20.0 + (i % 2) * 7});
    return points;
}

TEST(CircleTrailView, DrawsTheModeItsPointsAndLoopCallFor) {
    // The colours are written out instead of taken from the view's constants, so a change to a
    // constant makes the test fail.
    const Color gold35{0.92, 0.76, 0.31, 0.35}, gold14{0.92, 0.76, 0.31, 0.14}, gold42{0.92, 0.76, 0.31, 0.42};
    const Color darkGold{0.58, 0.41, 0.06, 0.95}, faint{0.52, 0.38, 0.06, 0.28};
    const std::vector<PaintShape> live{{Kind::stroke, false, gold35, 10, 2}, {Kind::stroke, false, darkGold, 3, 2}};
    const std::vector<PaintShape> loop{
        {Kind::fill, true, gold14, 0, 7}, {Kind::stroke, true, gold42, 11, 7}, {Kind::stroke, true, darkGold, 3, 7}};
    // The faint trail must come first in the list, since it lies under the loop.
    std::vector<PaintShape> loopOverTrail{{Kind::stroke, false, faint, 2, 2}};
    loopOverTrail.insert(loopOverTrail.end(), loop.begin(), loop.end());

    struct Case {
        const char* name;
        std::size_t points;
        std::optional<std::size_t> loopPoints;
        bool finalized;
        std::vector<PaintShape> expected;
    } cases[] = {
        {"no points draw nothing", 0, std::nullopt, false, {}},
        {"a single point draws nothing", 1, std::nullopt, false, {}},
        {"two points draw the live trail", 2, std::nullopt, false, live},
        {"a loop of two points falls back to the live trail", 2, 2, false, live},
        {"a loop not yet finalized keeps the faint trail under it", 2, 7, false, loopOverTrail},
        {"a finalized loop is drawn alone", 2, 7, true, loop},
        {"a loop over a one-point trail has no faint trail", 1, 7, false, loop},
    };
    for (const auto& c : cases) {
        CircleTrailView view;
        view.points = somePoints(c.points);
        if (c.loopPoints) view.loopPoints = somePoints(*c.loopPoints);
        view.finalized = c.finalized;
        EXPECT_EQ(shapesOf(view.drawing()), c.expected) << c.name;
    }
    EXPECT_FALSE(CircleTrailView{}.isOpaque());
}

TEST(CircleTrailWindow, IsMadeHiddenOverItsScreenAndFollowsTheScreenOfEachShow) {
    SimTrailSurfaces surfaces;
    const Screen primary{0, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1, 0};
    const Screen leftBelow{1, {-1280, -300, 1280, 800}, {-1280, -300, 1280, 775}, 2, 0};
    CircleTrailWindow window(surfaces, primary);
    ASSERT_EQ(surfaces.created.size(), 1u);
    SimTrailSurface& surface = *surfaces.created.front();
    EXPECT_EQ(surface.frame(), primary.frame);
    EXPECT_FALSE(surface.isVisible());

    // The second screen starts at (-1280, -300), so (-1000, 100) must arrive in the view as (280,
    // 400).
    window.show(leftBelow, {{-1270, -290}, {-1000, 100}}, std::nullopt, false);
    EXPECT_EQ(surface.frame(), leftBelow.frame);
    EXPECT_TRUE(surface.isVisible());
    // Relative to the screen's own bottom-left corner, whatever side of the primary it lies on.
    EXPECT_EQ(window.trailView().points, (std::vector<Point>{{10, 10}, {280, 400}}));
    EXPECT_EQ(surface.shown.paints.front().points, window.trailView().points);

    window.show(leftBelow, {{-1270, -290}, {-1000, 100}, {-900, 100}}, std::nullopt, false);
    EXPECT_EQ(surface.orderedFront, 1) << "a visible window is not ordered front again";
    EXPECT_EQ(surfaces.created.size(), 1u) << "one window, moved, never a second";
}

TEST(CircleTrailWindow, HideClearsTheViewSoThatTheNextShowStartsClean) {
    SimTrailSurfaces surfaces;
    const Screen screen{0, {0, 0, 800, 600}, {0, 0, 800, 575}, 1, 0};
    CircleTrailWindow window(surfaces, screen);
    // Fills all three fields of the view with values other than their defaults, so that hide has
    // something to clear in each.
    window.show(screen, somePoints(9), somePoints(8), true);
    window.hide();
    SimTrailSurface& surface = *surfaces.created.front();
    EXPECT_FALSE(surface.isVisible());
    EXPECT_TRUE(surface.shown.paints.empty());
    EXPECT_TRUE(window.trailView().points.empty());
    EXPECT_FALSE(window.trailView().loopPoints);
    EXPECT_FALSE(window.trailView().finalized);

    window.show(screen, somePoints(2), std::nullopt, false);
    // Two strokes make up the live trail; a finalized loop left over from before would give three
    // paints.
    EXPECT_EQ(surface.shown.paints.size(), 2u);
    EXPECT_EQ(surface.shown.paints.front().points.size(), 2u);
}

}  // namespace
}  // namespace orbel
