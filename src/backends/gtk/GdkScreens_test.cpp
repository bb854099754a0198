#include "backends/gtk/GdkScreens.h"

#include "backends/testing/DesktopTesting.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orbel {
namespace {

// The test display is one Xvfb screen of 1440 × 900 pixels; GDK_SCALE=2 halves it in points.
double scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value ? std::atof(value) : 1;
}

TEST(GdkScreens, TheVirtualDisplayIsOneScreenAtTheGlobalOrigin) {
    GdkScreens screens{testing::windowPlacement()};
    const auto list = screens.screens();
    ASSERT_EQ(list.size(), 1u);
    const Screen& screen = list.front();
    EXPECT_EQ(screen.frame, (Rect{0, 0, 1440 / scale(), 900 / scale()}));
    EXPECT_DOUBLE_EQ(screen.backingScaleFactor, scale());
    EXPECT_DOUBLE_EQ(screen.safeAreaTopInset, 0);
    EXPECT_EQ(screen.displayNumber, 0);
    // No panel reserves space on the test desktop, so the work area is the whole screen.
    EXPECT_EQ(screen.visibleFrame, screen.frame);
    EXPECT_EQ(screens.mainScreen(), screen);
}

TEST(GdkScreens, ThePointerIsReportedInPointsWithYUp) {
    // xdotool speaks device pixels from the top-left.
    ASSERT_EQ(testing::shell("xdotool mousemove 300 200"), 0);
    GdkScreens screens{testing::windowPlacement()};
    const Point expected{300 / scale(), (900 - 200) / scale()};
    EXPECT_TRUE(testing::spinUntil([&] { return screens.pointerLocation() == expected; }, 2))
        << "pointer at " << screens.pointerLocation().x << "," << screens.pointerLocation().y;
}

}  // namespace
}  // namespace orbel
