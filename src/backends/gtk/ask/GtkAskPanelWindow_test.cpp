#include "backends/gtk/ask/GtkAskPanelWindow.h"

#include "ask/CircleAskPanel.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/x11/RootWindowGrabber.h"

// Before X11's headers, whose macros (None, Bool) collide with gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include "backends/x11/X11EventMonitors.h"

#include <cmath>
#include <cstdlib>

namespace orbel {
namespace {

int scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value ? std::atoi(value) : 1;
}

std::string xdotool(const std::string& arguments) { return "xdotool " + arguments + " >/dev/null 2>&1"; }

class AskPanelOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        panel->onSubmit = [this](const std::string& q) { submitted.push_back(q); };
        panel->onDismiss = [this] { ++dismissed; };
    }
    void TearDown() override { panel.reset(); }

    GtkWidget* gtkWindow() { return static_cast<GtkWidget*>(window.nativeWindow()); }

    // Shows the panel beside the worked loop and waits until it has the keyboard focus.
    void show() {
        panel->showNearLoop(*screens.mainScreen(), loop);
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
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, id, &attributes);
        return {x, y, attributes.width, attributes.height};
    }

    // Where the panel's container is, in root pixels: the window less the shadow's margin.
    GdkRectangle cardGeometry() {
        const auto g = serverGeometry();
        const int m = int(window.shadowMargin()) * scale();
        return {g.x + m, g.y + m, g.width - 2 * m, g.height - 2 * m};
    }

    // The root pixel at the centre of a point inside the panel (top-left origin, points).
    std::pair<int, int> inside(double x, double y) {
        const auto g = cardGeometry();
        return {g.x + int(x * scale()), g.y + int(y * scale())};
    }

    const Rect loop{500, 300, 200, 100};
    GlibMainLoop mainLoop;
    GdkScreens screens{testing::windowPlacement()};
    GtkAskPanelWindow window{testing::windowPlacement()};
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
    const auto g = cardGeometry();
    EXPECT_EQ(g.x, int(std::lround(desktop.x)) * scale());
    EXPECT_EQ(g.y, int(std::lround(desktop.y)) * scale());
    EXPECT_EQ(g.width, 356 * scale());
    EXPECT_EQ(g.height, 96 * scale());
    EXPECT_EQ(window.frame(), (Rect{origin.x, origin.y, 356, 96}));
    const bool composited = gdk_screen_is_composited(gdk_screen_get_default());
    EXPECT_EQ(window.shadowMargin(), composited ? GtkAskPanelWindow::kShadowMargin : 0);

    // Shown again elsewhere, it is moved there; the window manager never sees it.
    panel->closePanel();
    const Rect elsewhere{200, 500, 120, 80};
    panel->showNearLoop(screen, elsewhere);
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(gtkWindow()); }));
    const Point moved = CircleAskPanel::placement(screen.visibleFrame, elsewhere, CircleAskPanel::kContentSize);
    const Rect movedDesktop = desktopFromGlobal({moved.x, moved.y, 356, 96}, GdkScreens::primaryDesktopFrame());
    EXPECT_EQ(cardGeometry().x, int(std::lround(movedDesktop.x)) * scale());
    EXPECT_EQ(cardGeometry().y, int(std::lround(movedDesktop.y)) * scale());
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XWindowAttributes attributes;
    XGetWindowAttributes(display, GDK_WINDOW_XID(gtk_widget_get_window(gtkWindow())), &attributes);
    EXPECT_TRUE(attributes.override_redirect);
}

// Over a white window: with a compositor the margin below the card darkens softly, most near the card and not at all
// at the window's edge, and clicks there reach what lies below; without one nothing is drawn beyond the card.
TEST_F(AskPanelOnScreen, ASoftShadowFallsInTheMarginOnlyWhereACompositorBlendsIt) {
    GtkWidget* white = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(white), 0, 0);
    gtk_window_resize(GTK_WINDOW(white), 1440 / scale(), 900 / scale());
    gtk_widget_set_app_paintable(white, TRUE);
    g_signal_connect(white, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         cairo_set_source_rgb(cr, 1, 1, 1);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
    int clicks = 0;
    gtk_widget_add_events(white, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(white, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer count) {
                         ++*static_cast<int*>(count);
                         return TRUE;
                     }),
                     &clicks);
    gtk_widget_show(white);
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    RootWindowGrabber root(display);
    const auto pixel = [&](int x, int y) {
        const auto p = root.grab(x, y, 1, 1);
        return p ? int(p->at(0, 0) & 0xFF) : -1;  // blue: the shadow is grey
    };
    ASSERT_TRUE(testing::spinUntil([&] { return pixel(20, 20) == 0xFF; }));
    show();
    const auto card = cardGeometry();
    const int s = scale(), middle = card.x + card.width / 2, below = card.y + card.height;
    ASSERT_TRUE(testing::spinUntil([&] { return pixel(middle, card.y + card.height / 2) < 0x80; }))
        << "the card never showed";
    testing::spinUntil([] { return false; }, 0.2);  // painted and composited
    if (gdk_screen_is_composited(gdk_screen_get_default())) {
        const int near = pixel(middle, below + 3 * s), farther = pixel(middle, below + 12 * s);
        EXPECT_LT(near, 0xFF - 40) << "no shadow under the card";
        EXPECT_GT(farther, near) << "the shadow does not fade";
        EXPECT_LT(farther, 0xFF);
        EXPECT_EQ(pixel(middle, below + int(GtkAskPanelWindow::kShadowMargin) * s - 1), 0xFF) << "cut off at the edge";
        EXPECT_LT(pixel(middle, card.y - 2 * s), 0xFF) << "the shadow reaches above the card too, only less";
        const auto [x, y] = std::pair{middle, below + 4 * s};
        ASSERT_EQ(testing::shell(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1")), 0);
        EXPECT_TRUE(testing::spinUntil([&] { return clicks == 1; })) << "the shadow took the click";
    } else {
        EXPECT_EQ(pixel(middle, below + 1), 0xFF);
        EXPECT_EQ(pixel(card.x - 1, card.y + card.height / 2), 0xFF);
    }
    gtk_widget_destroy(white);
}

TEST_F(AskPanelOnScreen, TypingAndReturnSubmitTheTrimmedQuestion) {
    show();
    ASSERT_EQ(testing::shell(xdotool("type --delay 5 '  what is a group?  '")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return window.inputText() == "  what is a group?  "; }));
    ASSERT_EQ(testing::shell(xdotool("key Return")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, std::vector<std::string>{"what is a group?"});
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(gtk_widget_get_visible(gtkWindow()));
    EXPECT_FALSE(panel->hasOutsideClickMonitor());

    // Shown again, the field is empty; keypad Enter sends the explain preset.
    ASSERT_TRUE(testing::spinUntil([&] { return !gtk_window_is_active(GTK_WINDOW(gtkWindow())); }));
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
    EXPECT_TRUE(submitted.empty());
    EXPECT_FALSE(gtk_widget_get_visible(gtkWindow()));
}

TEST_F(AskPanelOnScreen, APillClickSendsItsPresetAndAClickInsideKeepsThePanel) {
    show();
    // The "Why?" pill: the second in the button row, 10 + 62 + 6 + 31 points from the left, 71 from the top.
    auto [fieldX, fieldY] = inside(100, 29);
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
    ASSERT_EQ(testing::shell(xdotool("key Tab Tab Tab shift+Tab shift+Tab shift+Tab")), 0);
    ASSERT_EQ(testing::shell(xdotool("type --delay 5 'ok'")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return window.inputText() == "ok"; })) << window.inputText();
    ASSERT_EQ(testing::shell(xdotool("key Tab Tab Tab space")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, std::vector<std::string>{CircleAskPanel::kWhyQuestion});
}

TEST_F(AskPanelOnScreen, AClickElsewhereDismisses) {
    show();
    ASSERT_TRUE(panel->hasOutsideClickMonitor());
    ASSERT_EQ(testing::shell(xdotool("mousemove 20 20 click 1")), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return dismissed == 1; }));
    EXPECT_TRUE(submitted.empty());
    EXPECT_FALSE(panel->hasOutsideClickMonitor());
}

}  // namespace
}  // namespace orbel
