/*
 * Checks the conversions with fixed numbers in both directions, for rectangles around an offset
 * primary and for points around one at the origin.
 */
#include "backends/gtk/DesktopCoordinates.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(DesktopCoordinates, MonitorsAroundThePrimaryMapToGlobalFrames) {
    // A 1440 × 900 primary that does not sit at the desktop's origin, with neighbours on each side.
    const Rect primary{1920, 300, 1440, 900};
    struct Case {
        const char* where;
        Rect desktop;
        Rect global;
    };
    // The primary's bottom edge lies at 300 + 900 = 1200. The monitor below ends at 1200 + 800 =
    // 2000, so its global y is 1200 - 2000 = -800; the left one also ends at 1200 and gets 0.
    const Case cases[] = {
        {"primary", primary, {0, 0, 1440, 900}},
        {"left, bottoms aligned", {0, 120, 1920, 1080}, {-1920, 0, 1920, 1080}},
        {"below", {1920, 1200, 1280, 800}, {0, -800, 1280, 800}},
        {"above, shifted right", {2100, 0, 1024, 300}, {180, 900, 1024, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(globalFromDesktop(c.desktop, primary), c.global) << c.where;
        EXPECT_EQ(desktopFromGlobal(c.global, primary), c.desktop) << c.where;
    }
}

TEST(DesktopCoordinates, PointsFlipAboutThePrimarysBottomEdge) {
    const Rect primary{0, 0, 1440, 900};
    EXPECT_EQ(globalFromDesktop(Point{100, 200}, primary), (Point{100, 700}));
    EXPECT_EQ(globalFromDesktop(Point{0, 900}, primary), (Point{0, 0}));
    EXPECT_EQ(globalFromDesktop(Point{-50, 1000}, primary), (Point{-50, -100})) << "a monitor below-left";
    // The halves and quarters are exact in binary, so the round trip can be compared for plain
    // equality.
    for (const Point p : {Point{100, 700}, Point{-1919.5, 1079.25}})
        EXPECT_EQ(globalFromDesktop(desktopFromGlobal(p, primary), primary), p);
}

}  // namespace
}  // namespace orbel
