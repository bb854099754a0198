/*
 * Drives the ask panel on a live X display and checks what the X server reports as well as what
 * the panel calls back. Each test shows the panel, sends keys or clicks through the xdotool
 * program, then spins until the callbacks have filled submitted or raised dismissed. The input
 * comes from another process, so its effect has to be awaited and cannot be read straight after
 * the command returns. Positions are written in points and multiplied by the scale, because the
 * server and xdotool count in root pixels.
 */
#include "platform/linux/GtkAskPanelWindow.h"

#include "ask/CircleAskPanel.h"
#include "platform/linux/DesktopCoordinates.h"
#include "platform/linux/DesktopTesting.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GlibMainLoop.h"

// Before X11's headers, whose macros (None, Bool) collide with gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include "platform/linux/X11EventMonitors.h"

#include <cmath>
#include <cstdlib>

namespace orbel {
namespace {

// Root pixels per point. An unset GDK_SCALE counts as 1, as it does for GDK itself.
int scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value ? std::atoi(value) : 1;
}

// The redirection drops the program's output but keeps its exit status, which the tests compare
// with 0.
std::string xdotool(const std::string& arguments) { return "xdotool " + arguments + " >/dev/null 2>&1"; }

// The order of the fields matters: they are built top to bottom, so session must stand before
// eventMonitors, and the four objects handed to create() before panel.
class AskPanelOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        panel->onSubmit = [this](const std::string& q) { submitted.push_back(q); };
        panel->onDismiss = [this] { ++dismissed; };
    }
    // The callbacks capture the fixture and write to submitted and dismissed, which are declared
    // after panel and so would be destroyed before it. Dropping the panel here ends its use while
    // both still exist.
    void TearDown() override { panel.reset(); }

    GtkWidget* gtkWindow() { return static_cast<GtkWidget*>(window.nativeWindow()); }

    // Shows the panel beside the worked loop and waits until it has the keyboard focus.
    void show() {
        panel->showNearLoop(*screens.mainScreen(), loop);
        // Being mapped is not enough: xdotool sends its keys to whichever window has the focus, so
        // typing before the panel is active would go elsewhere.
        ASSERT_TRUE(testing::spinUntil([&] {
            return gtk_widget_get_mapped(gtkWindow()) && gtk_window_is_active(GTK_WINDOW(gtkWindow()));
        })) << "the panel never took the focus";
    }

    // Where the X server has the window, in root pixels.
    GdkRectangle serverGeometry() {
        Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        const Window id = GDK_WINDOW_XID(gtk_widget_get_window(gtkWindow()));
        Window child;
        int x = 0, y = 0;
        // The attributes give a position relative to the parent window, which can be a window
        // manager's frame. Translating the window's own corner (0, 0) to the root gives its true
        // place.
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, id, &attributes);
        return {x, y, attributes.width, attributes.height};
    }

    // The root pixel at the centre of a point inside the panel (top-left origin, points).
    std::pair<int, int> inside(double x, double y) {
        // At scale 2, inside(100, 29) lands 200 pixels right of and 58 below the window's top-left
        // corner.
        const auto g = serverGeometry();
        return {g.x + int(x * scale()), g.y + int(y * scale())};
    }

    const Rect loop{500, 300, 200, 100};
    GlibMainLoop mainLoop;
    GdkScreens screens;
    GtkAskPanelWindow window;
    X11Session session;
    X11EventMonitors eventMonitors{session};
    std::shared_ptr<CircleAskPanel> panel = CircleAskPanel::create(window, eventMonitors, mainLoop, screens);
    std::vector<std::string> submitted;
    int dismissed = 0;
};

TEST_F(AskPanelOnScreen, AppearsBesideTheLoopAtThePlacedOriginWithItsSize) {
    show();
    const Screen screen = *screens.mainScreen();
    const Point origin = CircleAskPanel::placement(screen.visibleFrame, loop, CircleAskPanel::kContentSize);
    const Rect desktop = desktopFromGlobal({origin.x, origin.y, 356, 96}, GdkScreens::primaryDesktopFrame());
    const auto g = serverGeometry();
    // The window is placed at whole points, so rounding comes before scaling: 512.4 at scale 2
    // gives 1024, whereas scaling first would give 1025.
    EXPECT_EQ(g.x, int(std::lround(desktop.x)) * scale());
    EXPECT_EQ(g.y, int(std::lround(desktop.y)) * scale());
    EXPECT_EQ(g.width, 356 * scale());
    EXPECT_EQ(g.height, 96 * scale());
    EXPECT_EQ(window.frame(), (Rect{origin.x, origin.y, 356, 96}));
}

TEST_F(AskPanelOnScreen, TypingAndReturnSubmitTheTrimmedQuestion) {
    show();
    ASSERT_EQ(testing::shell(xdotool("type --delay 5 '  what is a group?  '")), 0);
    // The field keeps the spaces as typed; trimming shows up in the submitted question. Waiting
    // for the full text also makes sure Return does not overtake the typing.
    ASSERT_TRUE(testing::spinUntil([&] { return window.inputText() == "  what is a group?  "; }));
    ASSERT_EQ(testing::shell(xdotool("key Return")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, std::vector<std::string>{"what is a group?"});
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(gtk_widget_get_visible(gtkWindow()));
    EXPECT_FALSE(panel->hasOutsideClickMonitor());

    // Shown again, the field is empty; keypad Enter sends the explain preset.
    ASSERT_TRUE(testing::spinUntil([&] { return !gtk_window_is_active(GTK_WINDOW(gtkWindow())); }));
    // The focus had to be gone before this call, or show() could take the active state left from
    // the first showing as proof that the second had succeeded.
    show();
    EXPECT_EQ(window.inputText(), "");
    ASSERT_EQ(testing::shell(xdotool("key KP_Enter")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return submitted.size() == 2; }));
    EXPECT_EQ(submitted.back(), CircleAskPanel::kExplainQuestion);
}

TEST_F(AskPanelOnScreen, EscapeDismisses) {
    show();
    ASSERT_EQ(testing::shell(xdotool("type --delay 5 'never sent'")), 0);
    ASSERT_EQ(testing::shell(xdotool("key Escape")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return dismissed == 1; }));
    // The typed text must be dropped on Escape, not submitted on the way out.
    EXPECT_TRUE(submitted.empty());
    EXPECT_FALSE(gtk_widget_get_visible(gtkWindow()));
}

TEST_F(AskPanelOnScreen, APillClickSendsItsPresetAndAClickInsideKeepsThePanel) {
    show();
    // The "Why?" pill: the second in the button row, 10 + 62 + 6 + 31 points from the left, 71 from the top.
    auto [fieldX, fieldY] = inside(100, 29);
    // This first click hits the text field. If the outside-click monitor took it for a click
    // elsewhere, dismissed would rise and the check at the end would fail.
    ASSERT_EQ(
        testing::shell(xdotool("mousemove " + std::to_string(fieldX) + " " + std::to_string(fieldY) + " click 1")), 0);
    auto [whyX, whyY] = inside(10 + 62 + 6 + 31, 71);
    ASSERT_EQ(testing::shell(xdotool("mousemove " + std::to_string(whyX) + " " + std::to_string(whyY) + " click 1")),
              0);
    ASSERT_TRUE(testing::spinUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, std::vector<std::string>{CircleAskPanel::kWhyQuestion});
    EXPECT_EQ(dismissed, 0);
}

// Tab walks from the field through the send button to the pills, Space presses the one reached, and Shift+Tab
// walks back to the field, where typing goes.
TEST_F(AskPanelOnScreen, TabReachesThePillsAndShiftTabReturnsToTheField) {
    show();
    // Three steps forward and three back cancel out, so the text typed next must arrive in the
    // field.
    ASSERT_EQ(testing::shell(xdotool("key Tab Tab Tab shift+Tab shift+Tab shift+Tab")), 0);
    ASSERT_EQ(testing::shell(xdotool("type --delay 5 'ok'")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return window.inputText() == "ok"; })) << window.inputText();
    // The three Tabs reach the send button, the first pill and the second pill. The expected
    // question is that pill's preset, even though the field still holds "ok".
    ASSERT_EQ(testing::shell(xdotool("key Tab Tab Tab space")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, std::vector<std::string>{CircleAskPanel::kWhyQuestion});
}

TEST_F(AskPanelOnScreen, AClickElsewhereDismisses) {
    show();
    ASSERT_TRUE(panel->hasOutsideClickMonitor());
    // The pixel (20, 20) is near the corner of the root window, away from the panel beside the
    // loop. The monitor must be present before the click and gone after the dismissal.
    ASSERT_EQ(testing::shell(xdotool("mousemove 20 20 click 1")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return dismissed == 1; }));
    EXPECT_TRUE(submitted.empty());
    EXPECT_FALSE(panel->hasOutsideClickMonitor());
}

}  // namespace
}  // namespace orbel
