#include "backends/gtk/ask/GtkAskPanelWindow.h"

#include "ask/CircleAskPanel.h"
#include "backends/gtk/DesktopCoordinates.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GlibMainLoop.h"

// Before X11's headers, whose macros (None, Bool) collide with gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include "backends/x11/X11EventMonitors.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace orbel {
namespace {

int scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value ? std::atoi(value) : 1;
}

std::string text(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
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

    // A white window of the screen's size under the panel, counting the clicks that reach it.
    struct Backdrop {
        Backdrop() {
            gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
            gtk_window_move(GTK_WINDOW(window), 0, 0);
            gtk_window_set_default_size(GTK_WINDOW(window), 1440 / scale(), 900 / scale());
            gtk_widget_set_app_paintable(window, TRUE);
            g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                                 cairo_set_source_rgb(cr, 1, 1, 1);
                                 cairo_paint(cr);
                                 return TRUE;
                             }),
                             nullptr);
            gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
            g_signal_connect(window, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer count) {
                                 ++*static_cast<int*>(count);
                                 return TRUE;
                             }),
                             &clicks);
            gtk_widget_show(window);
            EXPECT_TRUE(testing::spinUntil([&] { return blue(20, 20) == 0xFF; })) << "the white window never showed";
        }
        ~Backdrop() { gtk_widget_destroy(window); }
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        int clicks = 0;
    };

    // The blue of the screen's pixel at a desktop point (the shadow is grey); -1 where it cannot be read.
    static int blue(int x, int y) {
        const auto pixels = testing::screenPixels(x, y, 1, 1);
        return pixels ? int(pixels->at(0, 0) & 0xFF) : -1;
    }

    // The card over the backdrop as the screen shows it, in desktop points: the dark runs across and down through
    // the middle of where it is expected, its rounded corners left aside.
    static Rect cardOnScreen(const Rect& expected) {
        const int s = scale(), width = 1440 / s, height = 900 / s;
        const auto dark = [](std::uint32_t pixel) { return (pixel & 0xFF) < 0x80; };
        const auto run = [&](const Bitmap& line, int along, int length) -> std::pair<int, int> {
            int first = -1, last = -1;
            for (int i = 0; i < length * s; ++i) {
                if (dark(along == 0 ? line.at(i, 0) : line.at(0, i))) {
                    if (first < 0) first = i;
                    last = i;
                }
            }
            return {first < 0 ? -1 : first / s, last < 0 ? -1 : last / s + 1};
        };
        const auto row = testing::screenPixels(0, int(expected.midY()), width, 1);
        const auto column = testing::screenPixels(int(expected.midX()), 0, 1, height);
        if (!row || !column) return {};
        const auto [left, right] = run(*row, 0, width);
        const auto [top, bottom] = run(*column, 1, height);
        return {double(left), double(top), double(right - left), double(bottom - top)};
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
    const Backdrop backdrop;
    show();
    const Screen screen = *screens.mainScreen();
    const Point origin = CircleAskPanel::placement(screen.visibleFrame, loop, CircleAskPanel::kContentSize);
    const Rect desktop = desktopFromGlobal({origin.x, origin.y, 356, 96}, GdkScreens::primaryDesktopFrame());
    testing::spinUntil([&] { return cardOnScreen(desktop) == desktop; });
    EXPECT_EQ(text(cardOnScreen(desktop)), text(desktop));
    EXPECT_EQ(window.frame(), (Rect{origin.x, origin.y, 356, 96}));
    const bool composited = gdk_screen_is_composited(gdk_screen_get_default());
    EXPECT_EQ(window.shadowMargin(), composited ? GtkAskPanelWindow::kShadowMargin : 0);

    // Shown again elsewhere, it is moved there.
    panel->closePanel();
    const Rect elsewhere{200, 500, 120, 80};
    panel->showNearLoop(screen, elsewhere);
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(gtkWindow()); }));
    const Point moved = CircleAskPanel::placement(screen.visibleFrame, elsewhere, CircleAskPanel::kContentSize);
    const Rect movedDesktop = desktopFromGlobal({moved.x, moved.y, 356, 96}, GdkScreens::primaryDesktopFrame());
    testing::spinUntil([&] { return cardOnScreen(movedDesktop) == movedDesktop; });
    EXPECT_EQ(text(cardOnScreen(movedDesktop)), text(movedDesktop));
    if (!testing::onWayland()) {
        // The X window manager never sees it.
        Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        XWindowAttributes attributes;
        XGetWindowAttributes(display, GDK_WINDOW_XID(gtk_widget_get_window(gtkWindow())), &attributes);
        EXPECT_TRUE(attributes.override_redirect);
    }
}

// Over a white window: with a compositor the margin below the card darkens softly, most near the card and not at all
// at the window's edge, and clicks there reach what lies below; without one nothing is drawn beyond the card.
TEST_F(AskPanelOnScreen, ASoftShadowFallsInTheMarginOnlyWhereACompositorBlendsIt) {
    const Backdrop backdrop;
    show();
    const Point origin =
        CircleAskPanel::placement(screens.mainScreen()->visibleFrame, loop, CircleAskPanel::kContentSize);
    const Rect card = desktopFromGlobal({origin.x, origin.y, 356, 96}, GdkScreens::primaryDesktopFrame());
    const int middle = int(card.midX()), top = int(card.y), below = int(card.maxY());
    ASSERT_TRUE(testing::spinUntil([&] { return blue(middle, int(card.midY())) < 0x80; })) << "the card never showed";
    testing::spinUntil([] { return false; }, 0.2);  // painted and composited
    if (gdk_screen_is_composited(gdk_screen_get_default())) {
        const int near = blue(middle, below + 3), farther = blue(middle, below + 12);
        EXPECT_LT(near, 0xFF - 40) << "no shadow under the card";
        EXPECT_GT(farther, near) << "the shadow does not fade";
        EXPECT_LT(farther, 0xFF);
        EXPECT_EQ(blue(middle, below + int(GtkAskPanelWindow::kShadowMargin) - 1), 0xFF) << "cut off at the edge";
        EXPECT_LT(blue(middle, top - 2), 0xFF) << "the shadow reaches above the card too, only less";
        ASSERT_TRUE(testing::movePointer(middle, below + 4));
        ASSERT_TRUE(testing::clickButton());
        EXPECT_TRUE(testing::spinUntil([&] { return backdrop.clicks > 0; })) << "the shadow took the click";
    } else {
        EXPECT_EQ(blue(middle, below + 1), 0xFF);
        EXPECT_EQ(blue(int(card.x) - 1, int(card.midY())), 0xFF);
    }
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
