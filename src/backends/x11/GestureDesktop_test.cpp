// The circle gesture on a real X11 desktop, driven with synthetic input. Each test runs on a desktop of its own,
// since it moves the one pointer and holds keys.
#include "gesture/GlobalCircleMonitor.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gtk/trail/GtkTrailSurface.h"
#include "backends/x11/X11EventMonitors.h"
#include "backends/x11/TrailStacking.h"
#include "backends/x11/X11HotKeys.h"
#include "backends/freedesktop/RefusedKeyboardEventTap.h"
#include "backends/x11/X11Session.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After GoogleTest, whose names Xlib's macros would clobber.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace orbel {
namespace {

using testing::shell;
using testing::shellWhileSpinning;
using testing::spinUntil;

// Holds no alpha, so comparisons between shots are exact matches of the three colour channels.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
constexpr double kRadius = 80;
constexpr double kCentreX = 720, kCentreY = 450;  // the middle of the 1440 × 900 test screen, desktop pixels

// A file that cannot be opened reads as an empty string, the same as an empty log.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// xdotool arguments that move the pointer once around a circle, starting and ending at its rightmost point.
std::string circleMoves(double cx, double cy, double radius, int steps = 72) {
    // Both ends are included, so 72 steps give 73 moves, 5° apart, with at least 0.73 s of
    // sleeping. With y pointing down the path runs clockwise: around (720, 450) with radius 80 it
    // goes from (800, 450) through (720, 530). Each piece begins with a space so that it can be
    // appended to other arguments.
    std::string moves;
    for (int i = 0; i <= steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        moves += " mousemove " + std::to_string(std::lround(cx + radius * std::cos(angle))) + " " +
                 std::to_string(std::lround(cy + radius * std::sin(angle))) + " sleep 0.01";
    }
    return moves;
}

// Rounds to whole pixels and puts a space between them, as mousemove takes its two arguments.
std::string at(double x, double y) { return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)); }

// A copy of the whole root window's pixels, taken at construction, so later changes on screen do
// not alter it. Two shots of the same desktop can thus be compared pixel by pixel.
class Screenshot {
public:
    Screenshot() {
        GdkWindow* root = gdk_get_default_root_window();
        pixbuf_ = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
        // The file is named after the test alone, so each further shot in a test replaces the one
        // before and the last one remains. A failed save is ignored and does not fail the test.
        if (const char* folder = std::getenv("ORBEL_SCREENSHOT_DIR")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string path = std::string(folder) + "/" + test->name() + ".png";
            gdk_pixbuf_save(pixbuf_, path.c_str(), "png", nullptr, nullptr);
        }
    }
    // The object holds one reference to the pixbuf and gives it up here; a copy would give it up
    // twice, which is why copying is deleted.
    ~Screenshot() { g_object_unref(pixbuf_); }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    int width() const { return gdk_pixbuf_get_width(pixbuf_); }
    int height() const { return gdk_pixbuf_get_height(pixbuf_); }
    Rgb pixel(int x, int y) const {
        // Rows may be padded and pixels may have three or four channels, so both strides come from
        // the pixbuf.
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf_) + y * gdk_pixbuf_get_rowstride(pixbuf_) +
                          x * gdk_pixbuf_get_n_channels(pixbuf_);
        return {p[0], p[1], p[2]};
    }
    // Pixels that differ from the earlier shot, among those farther than `from` from the point.
    int changedPixels(const Screenshot& before, double cx, double cy, double from) const {
        // Looks at every second pixel in both directions, so the count is of samples, about a
        // quarter of the pixels. The distance test is strict: passing -1 for `from` takes in the
        // whole screen, the point included.
        int changed = 0;
        for (int y = 0; y < height(); y += 2) {
            for (int x = 0; x < width(); x += 2) {
                if (std::hypot(x - cx, y - cy) > from && pixel(x, y) != before.pixel(x, y)) ++changed;
            }
        }
        return changed;
    }

private:
    GdkPixbuf* pixbuf_;
};

// The channels must fall from red through green to blue: (180, 130, 40) passes, while greys and
// white fail because red does not exceed green by more than 20. A pure red fails on green against
// blue.
bool isDarkGold(Rgb c) { return c.r > 110 && c.r > c.g + 20 && c.g > c.b + 40; }

// Runs a GlobalCircleMonitor on the real X11 and GTK backends and records what it reports in
// `loops`, `toggles` and `nudges`. The tests send input with xdotool, spin the main loop and then
// compare these records, the overlay window and screenshots.
class GestureDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        monitor = std::make_shared<GlobalCircleMonitor>(
            GlobalCircleMonitor::Roles{mainLoop, screens, eventMonitors, hotKeys, keyboardEventTap, trailSurfaces});
        monitor->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
            loops.emplace_back(loop, screen);
        };
        monitor->onToggleOverlay = [this] { ++toggles; };
        monitor->onNudgeOverlay = [this](bool toEdge, double dx, double dy) {
            nudges.emplace_back(toEdge, dx, dy);
            return true;
        };
        monitor->startMonitoring();
        settle(0.1);
        // Taken after the monitor has started and before the test makes any gesture, so
        // differences from it come from what the test does.
        before = std::make_unique<Screenshot>();
    }

    void TearDown() override {
        // A failed ASSERT leaves a test at once, possibly between keydown and keyup, so the
        // modifiers are released here in any case.
        shell("xdotool keyup alt super shift >/dev/null 2>&1");
        if (!xevPid.empty()) shell("kill " + xevPid);
    }

    bool xdotool(const std::string& arguments) { return shellWhileSpinning("xdotool " + arguments); }
    void settle(double seconds = 0.4) {
        // The condition is never met, so this spins for the whole time. It gives drawing time to
        // finish, and gives an unwanted second report the chance to show up before a test checks
        // that there is none.
        spinUntil([] { return false; }, seconds);
    }

    // Another program's window that logs what reaches it, placed at (x, y) and given the focus.
    void openEventLogger(int x, int y, int size) {
        xevLog = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/xev.log";
        const std::string pidFile = xevLog + ".pid";
        // Line buffering makes each event reach the file as it is logged; output to a file would
        // otherwise wait in a block buffer. The event masks keep pointer motion out of the log.
        // The shell puts the logger in the background and stores its process id, which TearDown
        // uses to end it.
        ASSERT_EQ(
            shell("stdbuf -oL xev -name orbel-xev -geometry " + std::to_string(size) + "x" + std::to_string(size) +
                  " -event button -event keyboard >" + xevLog + " 2>&1 & echo $! >" + pidFile),
            0);
        xevPid = readFile(pidFile);
        // Each --sync waits for its step: the window must exist before it is moved, and must be
        // active before keys are sent to it.
        ASSERT_TRUE(xdotool("search --sync --name orbel-xev windowmove --sync " + std::to_string(x) + " " +
                            std::to_string(y) + " windowactivate --sync"));
        settle(0.3);
    }
    // Reads the log from its beginning each time, so an entry once written is found by every later
    // check. Tests that expect something to be absent must ask before they cause it.
    std::string logged() { return readFile(xevLog); }

    // Members are built in this order: the session comes before the event monitors and hot keys
    // that take it, and the roles come before the monitor that SetUp makes from them.
    GlibMainLoop mainLoop;
    GdkScreens screens{testing::windowPlacement()};
    X11Session session;
    X11EventMonitors eventMonitors{session};
    X11HotKeys hotKeys{session};
    RefusedKeyboardEventTap keyboardEventTap;
    GtkTrailSurfaces trailSurfaces{testing::windowPlacement()};
    std::shared_ptr<GlobalCircleMonitor> monitor;
    std::vector<std::pair<DetectedLoop, Screen>> loops;
    int toggles = 0;
    std::vector<std::tuple<bool, double, double>> nudges;
    std::string xevLog, xevPid;
    std::unique_ptr<Screenshot> before;  // the desktop as the test found it
};

TEST_F(GestureDesktop, HoldingAltAroundACircleReportsOneLoopAndLeavesOnlyTheGoldenLoop) {
    // The pointer is brought to the circle's start before Alt goes down, so the way there is not
    // part of the stroke.
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX + kRadius, kCentreY) + " sleep 0.1 keydown alt sleep 0.05" +
                        circleMoves(kCentreX, kCentreY, kRadius) + " keyup alt"));
    ASSERT_TRUE(spinUntil([&] { return !loops.empty(); }, 3));
    settle();
    // Counted only after settling, since a loop reported twice would pass the wait above.
    ASSERT_EQ(loops.size(), 1u);
    // In global points, y up: the circle's box on the 900-pixel-high screen.
    const Rect box = loops[0].first.boundingRect;
    // The circle spans x 640 to 800, and its lower edge in y-up points is 900 - 450 - 80 = 370.
    // The tolerances allow for rounded pointer positions.
    EXPECT_NEAR(box.x, kCentreX - kRadius, 2);
    EXPECT_NEAR(box.y, 900 - kCentreY - kRadius, 2);
    EXPECT_NEAR(box.width, 2 * kRadius, 3);
    EXPECT_NEAR(box.height, 2 * kRadius, 3);
    EXPECT_EQ(loops[0].second.frame, (Rect{0, 0, 1440, 900}));

    // The overlay stands for the whole screen, but its window spans only the loop and some room around it, so
    // that a compositor repaints that much on each move and on hiding.
    GdkWindow* overlay =
        gtk_widget_get_window(dynamic_cast<const GtkTrailSurface&>(monitor->trailWindow->surface()).widget());
    int left = 0, top = 0;
    gdk_window_get_origin(overlay, &left, &top);
    // Seven pixels of room are required on each side, so the window must reach at least from (633,
    // 363) to (807, 537). Its width and height must also stay below 160 + 220 = 380.
    EXPECT_LE(left, kCentreX - kRadius - 7);
    EXPECT_LE(top, kCentreY - kRadius - 7);
    EXPECT_GE(left + gdk_window_get_width(overlay), kCentreX + kRadius + 7);
    EXPECT_GE(top + gdk_window_get_height(overlay), kCentreY + kRadius + 7);
    EXPECT_LT(gdk_window_get_width(overlay), 2 * kRadius + 2 * 110);
    EXPECT_LT(gdk_window_get_height(overlay), 2 * kRadius + 2 * 110);

    Screenshot shot;
    // Checks 24 directions. In each, radii 76 to 81 are tried in half-pixel steps, and one
    // dark-gold pixel is enough.
    for (int degrees = 0; degrees < 360; degrees += 15) {
        // The loop is a polygon through the samples: its line runs within a few pixels inside the circle.
        const double angle = degrees * std::numbers::pi / 180;
        bool found = false;
        for (double r = kRadius - 4; r <= kRadius + 1 && !found; r += 0.5) {
            found = isDarkGold(shot.pixel(static_cast<int>(std::lround(kCentreX + r * std::cos(angle))),
                                          static_cast<int>(std::lround(kCentreY + r * std::sin(angle)))));
        }
        EXPECT_TRUE(found) << "no dark-gold line at " << degrees << "°";
    }
    const Rgb inside = shot.pixel(static_cast<int>(kCentreX), static_cast<int>(kCentreY));
    const Rgb was = before->pixel(static_cast<int>(kCentreX), static_cast<int>(kCentreY));
    // Compares red minus blue before and after, so the check does not depend on the background's
    // own colour. Over a grey, red must now exceed blue by more than 10.
    EXPECT_GT(inside.r - inside.b, was.r - was.b + 10) << "the loop is filled with a gold tint";
    // Counts from radius 88 outward, which leaves 8 pixels for the line's own width and soft edge.
    EXPECT_EQ(shot.changedPixels(*before, kCentreX, kCentreY, kRadius + 8), 0) << "nothing is drawn outside the loop";
}

// The HUD (a managed window kept above) and the island (an unmanaged one) lie over the trail.
TEST_F(GestureDesktop, TheTrailIsDrawnBeneathTheHudAndTheIsland) {
    const auto square = [](GtkWindowType type, int x, int y, const char* colour) {
        GtkWidget* window = gtk_window_new(type);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
        gtk_window_set_default_size(GTK_WINDOW(window), 60, 60);
        gtk_widget_set_size_request(window, 60, 60);
        gtk_window_move(GTK_WINDOW(window), x, y);
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, (std::string("window { background: ") + colour + "; }").c_str(), -1,
                                        nullptr);
        gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // The style context keeps its own reference to the provider, so the one from creation can
        // be dropped.
        g_object_unref(css);
        // Marked before it is shown, so the window already carries the mark when it first appears.
        TrailStacking::markAboveTrail(window);
        gtk_widget_show(window);
        return window;
    };
    // Over the loop's left and right sides.
    GtkWidget* hud = square(GTK_WINDOW_TOPLEVEL, static_cast<int>(kCentreX - kRadius - 30),
                            static_cast<int>(kCentreY - 30), "rgb(0,0,255)");
    GtkWidget* island = square(GTK_WINDOW_POPUP, static_cast<int>(kCentreX + kRadius - 30),
                               static_cast<int>(kCentreY - 30), "rgb(0,255,0)");
    // Waits until both colours are really on screen at the circle's leftmost and rightmost points,
    // (640, 450) and (800, 450). Without this a later mismatch could mean a window that had not
    // been drawn yet.
    ASSERT_TRUE(spinUntil([&] {
        const Screenshot shot;
        return shot.pixel(static_cast<int>(kCentreX - kRadius), static_cast<int>(kCentreY)) == Rgb{0, 0, 255} &&
               shot.pixel(static_cast<int>(kCentreX + kRadius), static_cast<int>(kCentreY)) == Rgb{0, 255, 0};
    }));
    // Alt goes down at the circle's lowest point, (720, 530), clear of both squares, which cover y
    // 420 to 480. The stroke then jumps to the rightmost point, where the circle begins.
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX, kCentreY + kRadius) + " sleep 0.1 keydown alt sleep 0.05" +
                        circleMoves(kCentreX, kCentreY, kRadius) + " keyup alt"));
    ASSERT_TRUE(spinUntil([&] { return !loops.empty(); }, 3));
    settle();
    const Screenshot shot;
    // Within 20 rows of the centre the circle's edge lies between 77.5 and 80 pixels out, since
    // sqrt(80² - 20²) is about 77.5. Columns 76 to 81 therefore hold the line at every row tested,
    // and all of them lie inside the squares.
    for (int dy = -20; dy <= 20; dy += 5) {
        const int y = static_cast<int>(kCentreY) + dy;
        for (int r = static_cast<int>(kRadius) - 4; r <= static_cast<int>(kRadius) + 1; ++r) {
            EXPECT_EQ(shot.pixel(static_cast<int>(kCentreX) - r, y), (Rgb{0, 0, 255})) << "trail over the HUD";
            EXPECT_EQ(shot.pixel(static_cast<int>(kCentreX) + r, y), (Rgb{0, 255, 0})) << "trail over the island";
        }
    }
    gtk_widget_destroy(hud);
    gtk_widget_destroy(island);
}

TEST_F(GestureDesktop, AStraightStrokeReportsNothingAndLeavesNoTrail) {
    std::string moves;
    for (int x = 400; x <= 1000; x += 8) moves += " mousemove " + std::to_string(x) + " 450 sleep 0.01";
    // Alt stays down at the end of this command, so that the trail can be checked while it is
    // still being drawn.
    ASSERT_TRUE(xdotool("mousemove 400 450 sleep 0.1 keydown alt sleep 0.05" + moves));
    settle(0.2);
    ASSERT_TRUE(monitor->trailWindow && monitor->trailWindow->surface().isVisible()) << "the live trail follows";
    ASSERT_TRUE(xdotool("keyup alt"));
    settle();
    EXPECT_TRUE(loops.empty());
    EXPECT_FALSE(monitor->trailWindow->surface().isVisible());
    // With -1 as the distance, samples from the whole screen are compared, so a leftover trail
    // shows up wherever it is.
    EXPECT_EQ(Screenshot().changedPixels(*before, 0, 0, -1), 0);
}

TEST_F(GestureDesktop, TheLoopOverlayLetsClicksThrough) {
    // The logger covers x 520 to 920 and y 250 to 650, so the whole circle lies within it.
    openEventLogger(520, 250, 400);
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX + kRadius, kCentreY) + " sleep 0.1 keydown alt sleep 0.05" +
                        circleMoves(kCentreX, kCentreY, kRadius) + " keyup alt"));
    ASSERT_TRUE(spinUntil([&] { return !loops.empty(); }, 3));
    settle();
    // The overlay must still be up, or the click would prove nothing. The log must also hold no
    // press yet, so that one found later can only come from the click below.
    ASSERT_TRUE(monitor->trailWindow->surface().isVisible());
    ASSERT_EQ(logged().find("ButtonPress"), std::string::npos);
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX, kCentreY) + " click 1"));
    settle();
    EXPECT_NE(logged().find("ButtonPress"), std::string::npos) << "the click inside the loop reached the window";
}

TEST_F(GestureDesktop, SuperBackslashTogglesTheOverlayAndSuperShiftBackslashGoesToTheFocusedWindow) {
    openEventLogger(520, 250, 400);
    ASSERT_TRUE(xdotool("key super+backslash"));
    ASSERT_TRUE(spinUntil([&] { return toggles == 1; }, 2));
    // Checked before the shifted key is sent. That one is logged under its shifted name, bar,
    // which the last check looks for.
    EXPECT_EQ(logged().find("backslash"), std::string::npos) << "a grabbed key reaches no window";
    ASSERT_TRUE(xdotool("key super+shift+backslash"));
    settle();
    EXPECT_EQ(toggles, 1);
    EXPECT_NE(logged().find(", bar)"), std::string::npos) << logged();
}

TEST_F(GestureDesktop, SuperArrowsReachTheFocusedWindowUnlessTheArrowsAreActive) {
    openEventLogger(520, 250, 400);
    ASSERT_TRUE(xdotool("key super+Right"));
    settle();
    EXPECT_NE(logged().find(", Right)"), std::string::npos) << logged();
    EXPECT_TRUE(nudges.empty());

    // Another program holds ⌘← already: that registration fails silently, the others work. (openbox itself
    // holds ⌘⇧-arrows, so those fail the same way on this desktop.)
    Display* other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    const unsigned superMask = session.keyboard().commandMask();
    // A key grab matches the modifiers exactly, lock keys included, so each combination of locks
    // needs a grab of its own.
    for (unsigned locks : session.keyboard().lockVariants()) {
        XGrabKey(other, XKeysymToKeycode(other, XK_Left), superMask | locks, DefaultRootWindow(other), False,
                 GrabModeAsync, GrabModeAsync);
    }
    // Xlib buffers requests. Without waiting here, the monitor on its own connection could ask for
    // the key first and get it.
    XSync(other, False);
    monitor->arrowsActive = true;
    monitor->registerArrowHotKeys();
    ASSERT_TRUE(xdotool("key super+Up key super+Down key super+Left"));
    // Three keys are sent but only two nudges are expected, as Left is held by the other
    // connection. The settling that follows would bring a third to light.
    ASSERT_TRUE(spinUntil([&] { return nudges.size() == 2; }, 2));
    settle(0.2);
    // Up is +1 and Down is -1, as y points up here, and neither asks for the edge.
    EXPECT_EQ(nudges, (std::vector<std::tuple<bool, double, double>>{{false, 0, 1}, {false, 0, -1}}));
    // Must come before the last part of the test, which sends Up again and expects to find it in
    // the log.
    EXPECT_EQ(logged().find(", Up)"), std::string::npos) << "taken while the arrows are active";
    // Closing the connection also releases its grabs.
    XCloseDisplay(other);

    monitor->arrowsActive = false;
    monitor->unregisterArrowHotKeys();
    ASSERT_TRUE(xdotool("key super+Up"));
    settle();
    EXPECT_NE(logged().find(", Up)"), std::string::npos) << logged();
    EXPECT_EQ(nudges.size(), 2u);
}

// Our own window lies under the pointer: its events arrive through the local monitor.
class OwnWindowGesture : public GestureDesktop {
protected:
    void SetUp() override { GestureDesktop::SetUp(); }
    // A managed window has the focus too; a popup takes none and is no window-manager client, whose clicks with
    // Alt held the window manager would take.
    void openOwnWindow(GtkWindowType type) {
        window = gtk_window_new(type);
        GtkWidget* button = gtk_button_new_with_label("Below the gesture");
        // The plus sign turns the lambda, which captures nothing, into a plain function pointer
        // that G_CALLBACK can cast. The button is the window's only child, so a click in the
        // middle of the window lands on it.
        g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) { ++*static_cast<int*>(data); }),
                         &clicks);
        gtk_container_add(GTK_CONTAINER(window), button);
        gtk_window_set_default_size(GTK_WINDOW(window), 400, 400);
        gtk_window_move(GTK_WINDOW(window), 520, 250);
        gtk_widget_show_all(window);
        gtk_window_present(GTK_WINDOW(window));
        // A popup never becomes the active window, so waiting for that would only time out.
        if (type == GTK_WINDOW_TOPLEVEL) {
            ASSERT_TRUE(spinUntil([&] { return gtk_window_is_active(GTK_WINDOW(window)); }, 5));
        }
        settle(0.3);
    }
    void TearDown() override {
        // Goes first, while the counter that the button's handler points to still exists.
        if (window) gtk_widget_destroy(window);
        GestureDesktop::TearDown();
    }

    GtkWidget* window = nullptr;
    int clicks = 0;
};

TEST_F(OwnWindowGesture, AnAltCircleOverTheApplicationsOwnWindowIsReportedOnce) {
    openOwnWindow(GTK_WINDOW_TOPLEVEL);
    // Makes sure that keys go to this application, the case the test is about; with the focus
    // elsewhere it would only repeat the first test.
    ASSERT_TRUE(session.keyTargetIsOwn());
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX + kRadius, kCentreY) + " sleep 0.1 keydown alt sleep 0.05" +
                        circleMoves(kCentreX, kCentreY, kRadius) + " keyup alt"));
    ASSERT_TRUE(spinUntil([&] { return !loops.empty(); }, 3));
    settle();
    EXPECT_EQ(loops.size(), 1u);
    EXPECT_NEAR(loops[0].first.boundingRect.width, 2 * kRadius, 3);
}

TEST_F(OwnWindowGesture, TheClickFinishingAManualGestureOnOurWindowIsSwallowed) {
    openOwnWindow(GTK_WINDOW_TOPLEVEL);
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX + 40, kCentreY)));
    settle(0.2);
    monitor->beginManualGesture();
    // No key is held here: the gesture is begun by a call and ended by the click. The smaller
    // circle, 36 steps of 10° each, ends at (760, 450), which is over the button.
    ASSERT_TRUE(xdotool(circleMoves(kCentreX, kCentreY, 40, 36)));
    settle(0.2);
    ASSERT_TRUE(monitor->trailWindow && monitor->trailWindow->surface().isVisible());
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(spinUntil([&] { return !loops.empty(); }, 3));
    settle();
    EXPECT_EQ(clicks, 0) << "the finishing click went no further";
    // A second click shows that only the finishing one was held back, and that the button could
    // have counted it.
    ASSERT_TRUE(xdotool("click 1"));
    ASSERT_TRUE(spinUntil([&] { return clicks == 1; }, 3)) << "later clicks work as ever";
}

TEST_F(OwnWindowGesture, AClickWhileAltIsHeldCancelsAndReachesTheWindowBelow) {
    openOwnWindow(GTK_WINDOW_POPUP);
    ASSERT_TRUE(xdotool("mousemove " + at(kCentreX + kRadius, kCentreY) + " sleep 0.1 keydown alt sleep 0.05" +
                        circleMoves(kCentreX, kCentreY, kRadius, 36)));
    settle(0.2);
    // Both checks make sure that a gesture is under way; otherwise there would be nothing for the
    // click to cancel, and the checks below would pass for the wrong reason.
    ASSERT_TRUE(monitor->armed());
    ASSERT_TRUE(monitor->trailWindow->surface().isVisible());
    // Alt is released after the click in the same command, so an uncancelled gesture would report
    // its full circle here.
    ASSERT_TRUE(xdotool("click 1 keyup alt"));
    settle();
    EXPECT_FALSE(monitor->armed());
    EXPECT_TRUE(loops.empty()) << "the click cancelled the gesture, so releasing Alt finds nothing";
    EXPECT_FALSE(monitor->trailWindow->surface().isVisible());
    EXPECT_EQ(clicks, 1) << "the click reached the button below";
}

}  // namespace
}  // namespace orbel
