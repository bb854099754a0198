#include "backends/wayland/WaylandScreenCapture.h"

#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gtk/trail/GtkTrailSurface.h"
#include "backends/wayland/GestureOverlays.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/testing/GrimScreenshot.h"
#include "backends/testing/TestPicture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk-layer-shell.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>

namespace orbel {
namespace {

int scale() { return gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0)); }

// The picture's place, in the output's pixels.
constexpr int kLeft = 200;
constexpr int kTop = 160;
constexpr std::uint32_t kGreen = 0xFF00FF00;

int differences(const Bitmap& a, const Bitmap& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

int pixelsOf(const Bitmap& image, std::uint32_t colour) {
    int count = 0;
    for (std::uint32_t pixel : image.pixels) count += pixel == colour;
    return count;
}

class WaylandCaptureOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.started());
        // The headless output draws the pointer into its pixels: it waits in the corner, outside every region.
        ASSERT_TRUE(testing::movePointer(0, 0));
        const int s = scale();
        // Shown once grim sees the picture's far corner where it was asked to be.
        ASSERT_TRUE(testing::spinUntil(
            [&] {
                auto corner = testing::grimScreenshot((kLeft + picture.width) / s - 1, (kTop + picture.height) / s - 1,
                                                      1, 1);
                return corner && corner->at(corner->width - 1, corner->height - 1) ==
                                     (picture.at(picture.width - 1, picture.height - 1) | 0xFF000000u);
            },
            15));
    }

    // Waits for one screenshot request; the pixels are reported taken before a picture, and never for a failure.
    std::variant<Bitmap, PlatformError> shoot(const ScreenshotRequest& request) {
        std::optional<std::variant<Bitmap, PlatformError>> result;
        int taken = 0;
        bool takenFirst = false;
        capture.captureImage(
            request, [&] { ++taken; },
            [&](std::variant<Bitmap, PlatformError> image) {
                takenFirst = taken == 1;
                result = std::move(image);
            });
        EXPECT_FALSE(result || taken) << "completions come later, on the main loop";
        EXPECT_TRUE(testing::spinUntil([&] { return result.has_value(); }));
        if (result && std::holds_alternative<Bitmap>(*result)) {
            EXPECT_TRUE(takenFirst) << "the pixels were not reported taken before the picture";
        } else {
            EXPECT_EQ(taken, 0) << "a failed screenshot was reported taken";
        }
        return result ? std::move(*result) : std::variant<Bitmap, PlatformError>(PlatformError{"no answer"});
    }

    // A request for a rectangle of points inside the picture, at the output's own density.
    static ScreenshotRequest inside(int x, int y, int width, int height) {
        return {0, {double(x), double(y), double(width), double(height)}, width * scale(), height * scale(), {}};
    }

    Bitmap picture = testing::textAndPhotoPicture(640, 420);
    testing::PictureWindow window{picture, kLeft, kTop};
    GlibMainLoop mainLoop;
    LayerShellPlacement placement;
    WaylandScreenCapture capture{mainLoop, &placement};
};

TEST_F(WaylandCaptureOnScreen, HoldsGrimsPixelsOfTheRegion) {
    const int s = scale();
    // Inside the picture, and across its edge onto the desktop's background.
    for (const auto& [x, y, width, height] : {std::tuple{kLeft / s + 30, kTop / s + 20, 260, 180},
                                              std::tuple{kLeft / s - 40, kTop / s - 30, 200, 120}}) {
        auto image = shoot(inside(x, y, width, height));
        ASSERT_TRUE(std::holds_alternative<Bitmap>(image)) << std::get<PlatformError>(image).description;
        auto reference = testing::grimScreenshot(x, y, width, height);
        ASSERT_TRUE(reference);
        EXPECT_EQ(differences(std::get<Bitmap>(image), *reference), 0) << "at " << x << "," << y;
    }
}

// The desktop's second output begins at x = 1440; a region across that edge is copied from both outputs.
TEST_F(WaylandCaptureOnScreen, ComposesARegionAcrossOutputsAsGrimDoes) {
    ASSERT_EQ(gdk_display_get_n_monitors(gdk_display_get_default()), 2);
    const int s = scale();
    testing::PictureWindow across(picture, (1440 - 200) * s, 100 * s);
    ASSERT_TRUE(testing::spinUntil(
        [&] {
            auto edge = testing::grimScreenshot(1440, 100 + 50, 1, 1);
            return edge && edge->at(0, 0) == (picture.at(200 * s, 50 * s) | 0xFF000000u);
        },
        15));
    auto image = shoot(inside(1440 - 150, 120, 300, 150));
    ASSERT_TRUE(std::holds_alternative<Bitmap>(image)) << std::get<PlatformError>(image).description;
    auto reference = testing::grimScreenshot(1440 - 150, 120, 300, 150);
    ASSERT_TRUE(reference);
    EXPECT_EQ(differences(std::get<Bitmap>(image), *reference), 0);
}

TEST_F(WaylandCaptureOnScreen, ScalesToTheRequestedSize) {
    const int s = scale();
    ScreenshotRequest request = inside(kLeft / s + 10, kTop / s + 10, 200, 100);
    request.width = 100;
    request.height = 50;
    auto image = shoot(request);
    ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
    EXPECT_EQ(std::get<Bitmap>(image).width, 100);
    EXPECT_EQ(std::get<Bitmap>(image).height, 50);
    EXPECT_EQ(std::get<Bitmap>(image).at(50, 25) >> 24, 0xFFu) << "opaque";
}

// Paints the window all green, a colour no other surface of the tests shows.
void paintGreen(GtkWidget* window) {
    gtk_widget_set_app_paintable(window, TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         cairo_set_source_rgb(cr, 0, 1, 0);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
}

// A green window of ours at (x, y): a plain toplevel that sway is asked to move there, or a layer-shell surface
// anchored there as the application's panels are.
GtkWidget* greenWindow(bool layerShell, int x, int y) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_widget_set_size_request(window, 120, 90);
    paintGreen(window);
    if (layerShell) {
        gtk_layer_init_for_window(GTK_WINDOW(window));
        gtk_layer_set_layer(GTK_WINDOW(window), GTK_LAYER_SHELL_LAYER_OVERLAY);
        gtk_layer_set_anchor(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
        gtk_layer_set_anchor(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_TOP, TRUE);
        gtk_layer_set_margin(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_LEFT, x);
        gtk_layer_set_margin(GTK_WINDOW(window), GTK_LAYER_SHELL_EDGE_TOP, y);
    }
    gtk_widget_show(window);
    if (!testing::spinUntil([&] { return gtk_widget_get_mapped(window); })) return window;
    if (!layerShell) {
        // sway knows the window a little after GTK has mapped it.
        const std::string place = "swaymsg -q '[pid=" + std::to_string(getpid()) + "]' move absolute position " +
                                  std::to_string(x) + " " + std::to_string(y);
        testing::spinUntil([&] { return testing::shellWhileSpinning(place); });
    }
    return window;
}

std::uint32_t pixelAt(int x, int y) {
    auto shown = testing::grimScreenshot(x, y, 1, 1);
    return shown ? shown->at(0, 0) : 0;
}

bool greenAt(int x, int y) { return pixelAt(x, y) == kGreen; }

TEST_F(WaylandCaptureOnScreen, LeavesExcludedWindowsOfOursOutAndShowsThemAgain) {
    const int s = scale();
    const int x = kLeft / s + 40, y = kTop / s + 40;
    auto beneath = testing::grimScreenshot(x, y, 200, 150);
    ASSERT_TRUE(beneath);
    for (const bool layerShell : {false, true}) {
        SCOPED_TRACE(layerShell ? "layer-shell surface" : "plain toplevel");
        GtkWidget* cover = greenWindow(layerShell, x + 30, y + 20);
        ASSERT_TRUE(testing::spinUntil([&] { return greenAt(x + 40, y + 30); }));

        const std::uint64_t id = WaylandScreenCapture::windowID(gtk_widget_get_window(cover));
        auto listed = capture.currentContent();
        ASSERT_TRUE(std::holds_alternative<ShareableContent>(listed));
        const auto& windows = std::get<ShareableContent>(listed).windows;
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].windowID, id);
        EXPECT_EQ(windows[0].owningProcessID, getpid());

        ScreenshotRequest request = inside(x, y, 200, 150);
        auto covered = shoot(request);
        ASSERT_TRUE(std::holds_alternative<Bitmap>(covered));
        EXPECT_EQ(pixelsOf(std::get<Bitmap>(covered), kGreen), 120 * 90 * s * s) << "not excluded, it is in the picture";

        request.excludedWindowIDs = {id};
        auto image = shoot(request);
        ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
        EXPECT_EQ(differences(std::get<Bitmap>(image), *beneath), 0);
        EXPECT_TRUE(gtk_widget_get_visible(cover)) << "shown again";
        // A layer-shell surface comes back where it was anchored (sway places a plain one anew).
        if (layerShell) {
            EXPECT_TRUE(testing::spinUntil([&] { return greenAt(x + 40, y + 30); }));
        }
        gtk_widget_destroy(cover);
        ASSERT_TRUE(testing::spinUntil([&] { return !greenAt(x + 40, y + 30); }));
    }
}

// Unmapping costs the compositor a repaint of all a surface covered: a panel away from the region, and the clear
// gesture overlay over the whole output, stay on the screen.
TEST_F(WaylandCaptureOnScreen, KeepsOurWindowsThatCannotShowInTheRegionOnScreen) {
    const int s = scale();
    GtkWidget* panel = placement.createWindow(PanelKind::hud);
    gtk_widget_set_size_request(panel, 120, 90);
    placement.move(panel, {700, 500});
    gtk_widget_show(panel);
    GestureOverlays overlays(placement, [](const InputEvent&) {}, [](std::function<void()> then) { then(); });
    overlays.show();
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(panel); }));
    int unmapped = 0;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        g_signal_connect_swapped(item->data, "unmap", G_CALLBACK(+[](gpointer count) { ++*static_cast<int*>(count); }),
                                 &unmapped);
    }
    g_list_free(toplevels);
    testing::spinUntil([] { return false; }, 0.3);  // the overlay painted clear

    auto listed = capture.currentContent();
    ASSERT_TRUE(std::holds_alternative<ShareableContent>(listed));
    const int x = kLeft / s + 30, y = kTop / s + 20;
    ScreenshotRequest request = inside(x, y, 260, 180);
    for (const auto& listedWindow : std::get<ShareableContent>(listed).windows)
        request.excludedWindowIDs.push_back(listedWindow.windowID);
    const auto outputs = std::size_t(gdk_display_get_n_monitors(gdk_display_get_default()));
    ASSERT_EQ(request.excludedWindowIDs.size(), 1 + outputs) << "the panel, and an overlay on each output";
    auto image = shoot(request);
    ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
    auto reference = testing::grimScreenshot(x, y, 260, 180);
    ASSERT_TRUE(reference);
    EXPECT_EQ(differences(std::get<Bitmap>(image), *reference), 0);
    EXPECT_EQ(unmapped, 0);
    overlays.hide();
    gtk_widget_destroy(panel);
}

constexpr std::uint32_t kMagenta = 0xFFFF00FF;

// Another program's 200 × 100 surface at (left, top), in the layer beneath ours, counting the presses it gets.
GtkWidget* otherProgram(int left, int top, int& presses) {
    GtkWidget* program = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_layer_init_for_window(GTK_WINDOW(program));
    gtk_layer_set_layer(GTK_WINDOW(program), GTK_LAYER_SHELL_LAYER_TOP);
    gtk_layer_set_anchor(GTK_WINDOW(program), GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
    gtk_layer_set_anchor(GTK_WINDOW(program), GTK_LAYER_SHELL_EDGE_TOP, TRUE);
    gtk_layer_set_margin(GTK_WINDOW(program), GTK_LAYER_SHELL_EDGE_LEFT, left);
    gtk_layer_set_margin(GTK_WINDOW(program), GTK_LAYER_SHELL_EDGE_TOP, top);
    gtk_widget_set_size_request(program, 200, 100);
    gtk_widget_add_events(program, GDK_BUTTON_PRESS_MASK);
    g_signal_connect_swapped(program, "button-press-event", G_CALLBACK(+[](gpointer count) {
                                 ++*static_cast<int*>(count);
                                 return FALSE;
                             }),
                             &presses);
    gtk_widget_show(program);
    return program;
}

// Letting go of the pointer at a gesture's end makes the compositor draw a frame of its own, and the copy would get
// only the next one: the overlays hold it until the capture that the end starts is in, then let clicks through, and
// at once when no capture follows.
TEST_F(WaylandCaptureOnScreen, GestureOverlaysHoldThePointerUntilTheEndsCaptureIsIn) {
    int presses = 0;
    GtkWidget* program = otherProgram(620, 300, presses);
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(program); }));
    struct {
        std::optional<std::variant<Bitmap, PlatformError>> image;
        bool left = false;
        // The pointer left an overlay before the picture was in.
        bool leftFirst = false;
    } seen;
    bool capturing = false;
    GestureOverlays overlays(
        placement,
        [&](const InputEvent& event) {
            if (event.type != EventType::flagsChanged || (event.modifierFlags & Modifier::option) || !capturing) return;
            // As the application does, from the main loop.
            mainLoop.post([&] {
                capture.captureImage(inside(640, 320, 100, 50), [] {},
                                     [&](std::variant<Bitmap, PlatformError> result) { seen.image = std::move(result); });
            });
        },
        [&](std::function<void()> then) { capture.whenCopied(std::move(then)); });
    overlays.show();
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        auto* widget = GTK_WIDGET(item->data);
        if (!overlays.isOverlay(gtk_widget_get_window(widget))) continue;
        gtk_widget_add_events(widget, GDK_LEAVE_NOTIFY_MASK);
        g_signal_connect_swapped(widget, "leave-notify-event", G_CALLBACK(+[](gpointer data) {
                                     auto* state = static_cast<decltype(seen)*>(data);
                                     state->leftFirst = state->leftFirst || !state->image;
                                     state->left = true;
                                     return FALSE;
                                 }),
                                 &seen);
    }
    g_list_free(toplevels);
    testing::spinUntil([] { return false; }, 0.3);  // the overlays painted clear

    for (const bool withCapture : {true, false}) {
        SCOPED_TRACE(withCapture ? "a capture follows the end" : "no capture follows the end");
        capturing = withCapture;
        seen = {};
        bool started = false;
        overlays.begin([&] { started = true; });
        // A hand keeps moving: a busy sway may see the first motion before the overlay's new input region.
        for (int motion = 0; motion < 10 && !started; ++motion) {
            ASSERT_TRUE(testing::movePointer(700 + motion % 2, 340));
            testing::spinUntil([&] { return started; }, 0.5);
        }
        ASSERT_TRUE(started) << "the overlay did not take the pointer";
        overlays.end(0);
        if (withCapture) {
            ASSERT_TRUE(testing::spinUntil([&] { return seen.image.has_value(); }));
            EXPECT_TRUE(std::holds_alternative<Bitmap>(*seen.image));
            EXPECT_FALSE(seen.leftFirst) << "the overlay let go of the pointer before the copy was in";
        }
        // Once they let go, sway moves the pointer's focus to what lies beneath.
        ASSERT_TRUE(testing::spinUntil([&] { return seen.left; })) << "the overlays kept the pointer";
        const int before = presses;
        ASSERT_TRUE(testing::movePointer(710, 350) && testing::clickButton());
        EXPECT_TRUE(testing::spinUntil([&] { return presses > before; })) << "the overlay kept the click";
    }
    overlays.hide();
    gtk_widget_destroy(program);
}

// A ring of radius 40 round (x, y) on the desktop, in the coordinates of a trail over the whole output.
TrailDrawing ringAt(int x, int y, double outputHeight) {
    std::vector<Point> points;
    for (int i = 0; i <= 36; ++i)
        points.push_back({x + 40 * std::cos(i * M_PI / 18), outputHeight - y + 40 * std::sin(i * M_PI / 18)});
    return {{{TrailPaint::Kind::stroke, points, false, {1, 0, 1, 1}, 8}}};
}

// The trail, shown again after a grab, lies beneath the ask panel that stayed, as before, and lets clicks through to
// the program beneath it; a window the application hid while the grab ran stays hidden.
TEST_F(WaylandCaptureOnScreen, OurWindowsComeBackFromAGrabStackedAndClickThroughAsBefore) {
    GdkRectangle output;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &output);
    GtkWidget* panel = placement.createWindow(PanelKind::askPanel);
    gtk_widget_set_size_request(panel, 200, 100);
    paintGreen(panel);
    // Another program's surface beside the panel, in the layer beneath ours.
    int presses = 0;
    GtkWidget* program = otherProgram(620, 300, presses);
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(program); }));
    placement.move(panel, {420, 300});
    gtk_widget_show(panel);
    ASSERT_TRUE(testing::spinUntil([&] { return greenAt(430, 310); }));

    GtkTrailSurface trail(placement, {0, 0, double(output.width), double(output.height)});
    // A ring across the panel's right edge, at x = 620: its left side runs beneath the panel.
    trail.display(ringAt(600, 350, output.height));
    trail.orderFrontRegardless();
    const auto beneathThePanel = [&] { return greenAt(560, 350) && pixelAt(640, 350) == kMagenta; };
    ASSERT_TRUE(testing::spinUntil(beneathThePanel)) << "the trail beneath the panel";

    auto listed = capture.currentContent();
    ASSERT_TRUE(std::holds_alternative<ShareableContent>(listed));
    ScreenshotRequest request = inside(400, 280, 260, 150);
    for (const auto& listedWindow : std::get<ShareableContent>(listed).windows)
        request.excludedWindowIDs.push_back(listedWindow.windowID);
    auto image = shoot(request);
    ASSERT_TRUE(std::holds_alternative<Bitmap>(image));
    EXPECT_EQ(pixelsOf(std::get<Bitmap>(image), kMagenta) + pixelsOf(std::get<Bitmap>(image), kGreen), 0);
    EXPECT_TRUE(testing::spinUntil(beneathThePanel)) << "the trail beneath the panel again";
    // Inside the ring and beside the panel, where the trail's surface shows nothing.
    ASSERT_TRUE(testing::movePointer(630, 350) && testing::clickButton());
    EXPECT_TRUE(testing::spinUntil([&] { return presses > 0; })) << "the trail took the click";

    std::optional<std::variant<Bitmap, PlatformError>> second;
    capture.captureImage(request, [] {}, [&](std::variant<Bitmap, PlatformError> result) { second = std::move(result); });
    trail.orderOut();
    ASSERT_TRUE(testing::spinUntil([&] { return second.has_value(); }));
    testing::spinUntil([] { return false; }, 0.3);
    EXPECT_FALSE(trail.isVisible());
    EXPECT_NE(pixelAt(640, 350), kMagenta) << "hidden meanwhile, shown again";
    gtk_widget_destroy(panel);
    gtk_widget_destroy(program);
}

TEST_F(WaylandCaptureOnScreen, FailsLaterForADisplayThatIsNotThere) {
    ScreenshotRequest request = inside(10, 10, 50, 50);
    request.displayID = 7;
    auto image = shoot(request);
    ASSERT_TRUE(std::holds_alternative<PlatformError>(image));
    EXPECT_EQ(std::get<PlatformError>(image).description, "the display is not connected");
}

}  // namespace
}  // namespace orbel
