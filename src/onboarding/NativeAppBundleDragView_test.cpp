/*
 * Drives the drag view with simulated drag and haptics back ends and reads what those recorded.
 * The fixture turns both callbacks into strings in one list, so the tests can compare their order
 * as well as their number.
 */
#include "onboarding/NativeAppBundleDragView.h"

#include "backends/sim/SimAppBundleDrag.h"
#include "backends/sim/SimHaptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbel {
namespace {

class NativeAppBundleDragViewTest : public ::testing::Test {
protected:
    NativeAppBundleDragViewTest() {
        view->onDragStateChanged = [this](bool dragging) { events.push_back(dragging ? "drag on" : "drag off"); };
        view->onDragCompleted = [this] { events.push_back("completed"); };
    }

    SimAppBundleDrag drag;
    SimHaptics haptics;
    // Declared after drag and haptics because the view keeps references to both: members are built
    // in this order and destroyed in reverse.
    std::shared_ptr<NativeAppBundleDragView> view = NativeAppBundleDragView::create(drag, haptics);
    std::vector<std::string> events;
};

TEST_F(NativeAppBundleDragViewTest, APressBecomesADragAtThreePoints) {
    // The distance is straight-line, not per axis: (12.05, 12.05) is about 2.9 points from (10,
    // 10) and stays a press, while (11.8, 12.4) moves 1.8 and 2.4, which makes 3 and starts a
    // drag.
    const std::pair<Point, bool> cases[] = {
        {{12.9, 10}, false}, {{12.05, 12.05}, false}, {{13, 10}, true}, {{11.8, 12.4}, true}, {{10, 7}, true}};
    for (const auto& [to, drags] : cases) {
        // A new back end for each case lets the pop count start at zero.
        SimAppBundleDrag fresh;
        auto tile = NativeAppBundleDragView::create(fresh, haptics);
        tile->mouseDown({10, 10});
        EXPECT_EQ(fresh.cursors, std::vector<DragCursor>{DragCursor::closedHand});
        tile->mouseDragged(to);
        EXPECT_EQ(fresh.drags.size(), drags ? 1u : 0u) << to.x << "," << to.y;
        tile->mouseUp();
        EXPECT_TRUE(fresh.cursors.empty());
        EXPECT_EQ(fresh.pops, 1) << "popped once, at release or at drag start";
    }
}

TEST_F(NativeAppBundleDragViewTest, AShortPressReportsNothing) {
    view->mouseDown({0, 0});
    view->mouseDragged({2.9, 0});
    view->mouseUp();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(haptics.played.empty());
    EXPECT_FALSE(view->dragStartPoint);
}

TEST_F(NativeAppBundleDragViewTest, OnePressStartsOneSessionAndAnAcceptedDropReportsInOrder) {
    view->mouseDown({0, 0});
    view->mouseDragged({3, 0});
    // The move to (3, 0) has cleared the start point, so this one and the next return early and
    // the recorded pointer stays (3, 0).
    view->mouseDragged({30, 40});
    view->mouseDragged({60, 80});
    ASSERT_EQ(drag.drags.size(), 1u);
    EXPECT_EQ(drag.drags[0].pointer, (Point{3, 0}));
    EXPECT_EQ(events, std::vector<std::string>{"drag on"});
    EXPECT_EQ(haptics.played, std::vector<HapticPattern>{HapticPattern::alignment});
    drag.endDrag(true);
    EXPECT_EQ(events, (std::vector<std::string>{"drag on", "drag off", "completed"}));
    EXPECT_EQ(haptics.played, (std::vector<HapticPattern>{HapticPattern::alignment, HapticPattern::levelChange}));
    // A release after the drag finds no start point and pops no second cursor.
    view->mouseUp();
    EXPECT_EQ(drag.pops, 1);
}

TEST_F(NativeAppBundleDragViewTest, ARefusedDropOnlyEndsTheDrag) {
    view->mouseDown({0, 0});
    view->mouseDragged({0, -5});
    drag.endDrag(false);
    EXPECT_EQ(events, (std::vector<std::string>{"drag on", "drag off"}));
    EXPECT_EQ(haptics.played, std::vector<HapticPattern>{HapticPattern::alignment});
}

}  // namespace
}  // namespace orbel
