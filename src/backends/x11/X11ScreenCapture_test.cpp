#include "backends/x11/X11ScreenCapture.h"

#include "capture/CaptureGeometry.h"
#include "capture/RegionCapture.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/freedesktop/CommandScreenshotTool.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/testing/TestPicture.h"

#include <gtest/gtest.h>

// After gtest: X11's macros clash with its names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>

namespace orbel {
namespace {

int scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value ? std::atoi(value) : 1;
}

constexpr int kLeft = 100;  // the picture's place on the root window, in pixels
constexpr int kTop = 80;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;

// Pixels of `image` that differ from the picture at root offset (x, y), skipping those `skip` names.
int differences(
    const Bitmap& image, const Bitmap& picture, int x, int y,
    const std::function<bool(int, int)>& skip = [](int, int) { return false; }) {
    if (x < kLeft || y < kTop || x + image.width > kLeft + picture.width || y + image.height > kTop + picture.height) {
        ADD_FAILURE() << "the rectangle leaves the picture";
        return -1;
    }
    int count = 0;
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            if (skip(column, row)) continue;
            if (image.at(column, row) != picture.at(column + x - kLeft, row + y - kTop)) ++count;
        }
    }
    return count;
}

class CaptureOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.started());
        ASSERT_TRUE(capture.grabber());
        // Shown once the root window holds the picture's corners.
        ASSERT_TRUE(testing::spinUntil([&] {
            auto corner = capture.grabber()->grab(kLeft, kTop, 8, 8);
            auto far = capture.grabber()->grab(kLeft + picture.width - 8, kTop + picture.height - 8, 8, 8);
            return corner && far && corner->at(0, 0) == picture.at(0, 0) &&
                   far->at(7, 7) == picture.at(picture.width - 1, picture.height - 1);
        }));
    }

    // Waits for one screenshot request; the pixels are reported taken before a picture (as soon as the server has
    // been asked for them, perhaps at once), and never for a failure. `whenTaken` runs as they are reported taken.
    std::variant<Bitmap, PlatformError> shoot(const ScreenshotRequest& request,
                                              const std::function<void()>& whenTaken = [] {}) {
        std::optional<std::variant<Bitmap, PlatformError>> result;
        int taken = 0;
        bool takenFirst = false;
        capture.captureImage(
            request,
            [&] {
                ++taken;
                whenTaken();
            },
            [&](std::variant<Bitmap, PlatformError> image) {
                takenFirst = taken == 1;
                result = std::move(image);
            });
        EXPECT_FALSE(result) << "the picture comes later, on the main loop";
        EXPECT_TRUE(testing::spinUntil([&] { return result.has_value(); }));
        if (result && std::holds_alternative<Bitmap>(*result)) {
            EXPECT_TRUE(takenFirst) << "the pixels were not reported taken before the picture";
        } else {
            EXPECT_EQ(taken, 0) << "a failed screenshot reported its pixels taken";
        }
        EXPECT_LE(taken, 1);
        return result.value_or(PlatformError{"no answer"});
    }

    // Shows the window, takes a picture around it that excludes it, and destroys it.
    void expectExactlyBeneath(GtkWidget* own);

    CaptureResult circle(const Rect& loop) {
        std::optional<CaptureResult> result;
        RegionCapture(capture, tool, imaging, codecs, screens)
            .captureCircledRegion(loop, *screens.mainScreen(), [&](CaptureResult r) { result = std::move(r); });
        EXPECT_TRUE(testing::spinUntil([&] { return result.has_value(); }));
        return result.value_or(ScreenCaptureError::noDisplay());
    }

    Bitmap picture = testing::textAndPhotoPicture(1200, 760);
    testing::PictureWindow window{picture, kLeft, kTop};
    GlibMainLoop mainLoop;
    X11ScreenCapture capture{mainLoop};
    CommandScreenshotTool tool;
    CairoImaging imaging;
    GlibCodecs codecs;
    GdkScreens screens{testing::windowPlacement()};
};

TEST_F(CaptureOnScreen, TheContentListsTheDisplayInPointsAndOwnWindowsWithThisProcess) {
    auto* popup = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_show(popup);
    const auto content = std::get<ShareableContent>(capture.currentContent());
    ASSERT_EQ(content.displays.size(), 1u);
    EXPECT_EQ(content.displays[0].displayID, 0u);
    EXPECT_EQ(content.displays[0].width, 1440.0 / scale());
    EXPECT_EQ(content.displays[0].height, 900.0 / scale());
    const auto own = std::count_if(content.windows.begin(), content.windows.end(), [&](const ShareableWindow& w) {
        return w.windowID == GDK_WINDOW_XID(gtk_widget_get_window(popup)) && w.owningProcessID == getpid();
    });
    EXPECT_EQ(own, 1);
    gtk_widget_destroy(popup);
}

TEST_F(CaptureOnScreen, AScreenshotIsThePixelsOfTheRectangleAtTheMonitorsScale) {
    const int s = scale();
    // 300 × 200 points at (150, 100): 300·s × 200·s root pixels from (150·s, 100·s).
    ScreenshotRequest request{0, {150, 100, 300, 200}, 300 * s, 200 * s, {}};
    auto image = std::get<Bitmap>(shoot(request));
    ASSERT_EQ(image.width, 300 * s);
    EXPECT_EQ(differences(image, picture, 150 * s, 100 * s), 0);

    // A larger grab grows the shared segment; a smaller one reuses it.
    request = {0, {110, 90, 500, 300}, 500 * s, 300 * s, {}};
    EXPECT_EQ(differences(std::get<Bitmap>(shoot(request)), picture, 110 * s, 90 * s), 0);
    request = {0, {111, 91, 37, 23}, 37 * s, 23 * s, {}};
    EXPECT_EQ(differences(std::get<Bitmap>(shoot(request)), picture, 111 * s, 91 * s), 0);
    EXPECT_TRUE(capture.grabber()->usesSharedMemory());

    capture.grabber()->disableSharedMemory();
    EXPECT_EQ(differences(std::get<Bitmap>(shoot(request)), picture, 111 * s, 91 * s), 0);
}

TEST_F(CaptureOnScreen, AScreenshotIsScaledToTheRequestedSizeAndRefusedOffTheRoot) {
    ScreenshotRequest request{0, {100, 100, 400, 300}, 200, 150, {}};
    const auto image = std::get<Bitmap>(shoot(request));
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 150);
    request = {0, {1400, 100, 400, 300}, 400, 300, {}};
    EXPECT_TRUE(std::holds_alternative<PlatformError>(shoot(request)));
    request.displayID = 7;
    EXPECT_TRUE(std::holds_alternative<PlatformError>(shoot(request)));
}

TEST_F(CaptureOnScreen, TheCircledRegionComesBackAsAMarkedPngOfThePicture) {
    const int s = scale();
    const Rect frame = screens.mainScreen()->frame;
    // A 120 × 80 pixel loop at root (600, 380): its crop of (440, 250, 440, 340) pixels stays inside the picture.
    const Rect local{600.0 / s, 380.0 / s, 120.0 / s, 80.0 / s};
    const Rect loop{local.x, frame.maxY() - local.maxY(), local.width, local.height};
    const auto result = circle(loop);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << std::get<ScreenCaptureError>(result).description();
    const std::string& url = std::get<std::string>(result);
    ASSERT_EQ(url.rfind("data:image/png;base64,", 0), 0u);
    const auto png = codecs.base64Decode(url.substr(22));
    ASSERT_TRUE(png);
    const auto image = imaging.decodePng(*png);
    ASSERT_TRUE(image);
    const Rect crop = capture::cropRect(local, frame.size());
    ASSERT_EQ(image->width, int(crop.width * s));
    ASSERT_EQ(image->height, int(crop.height * s));

    // Everything is the picture but a band around the ellipse; on the ellipse is the mark's colour.
    const Rect box = capture::circleMarkBox(image->width, image->height, capture::normalisedLoopRect(local, crop));
    const double cx = box.midX(), cy = image->height - box.midY(), rx = box.width / 2, ry = box.height / 2;
    const auto nearEllipse = [&](int x, int y) {
        const double d = std::hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry);
        return std::abs(d - 1) * std::min(rx, ry) < 4;
    };
    EXPECT_EQ(differences(*image, picture, int(crop.x * s), int(crop.y * s), nearEllipse), 0);
    for (auto [x, y] : {std::pair{cx, cy - ry}, {cx, cy + ry}, {cx - rx, cy}, {cx + rx, cy}}) {
        const std::uint32_t p = image->at(int(x), int(y));
        EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 14) << x << "," << y;
        EXPECT_NEAR(int(p >> 8 & 0xFF), 86, 14) << x << "," << y;
        EXPECT_NEAR(int(p & 0xFF), 66, 14) << x << "," << y;
    }
}

TEST_F(CaptureOnScreen, TheApplicationsOwnWindowOverTheCropIsNotInThePicture) {
    const int s = scale();
    GtkWidget* own = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(own), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(own), TRUE);
    gtk_widget_set_size_request(own, 200 / s, 120 / s);
    gtk_window_move(GTK_WINDOW(own), 520 / s, 300 / s);
    gtk_widget_set_app_paintable(own, TRUE);
    g_signal_connect(own, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                         cairo_set_source_rgb(cr, 1, 0, 1);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
    gtk_widget_show(own);
    const auto magentaAt = [&](int x, int y) {
        auto p = capture.grabber()->grab(x, y, 1, 1);
        return p && p->at(0, 0) == kMagenta;
    };
    ASSERT_TRUE(testing::spinUntil([&] { return magentaAt(600, 380); }));
    GdkRectangle before;
    gdk_window_get_frame_extents(gtk_widget_get_window(own), &before);

    const Rect frame = screens.mainScreen()->frame;
    const Rect local{600.0 / s, 380.0 / s, 120.0 / s, 80.0 / s};
    const auto result = circle({local.x, frame.maxY() - local.maxY(), local.width, local.height});
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    const auto image = imaging.decodePng(*codecs.base64Decode(std::get<std::string>(result).substr(22)));
    ASSERT_TRUE(image);
    const Rect crop = capture::cropRect(local, frame.size());
    int magenta = 0;
    for (auto pixel : image->pixels) magenta += pixel == kMagenta;
    EXPECT_EQ(magenta, 0);
    // Where the window was, the picture shows (well inside the ellipse, which does not reach there).
    const int x = 540 - int(crop.x * s), y = 310 - int(crop.y * s);
    EXPECT_EQ(image->at(x, y), picture.at(540 - kLeft, 310 - kTop));

    // The window is back where it was.
    EXPECT_TRUE(gtk_widget_get_visible(own));
    ASSERT_TRUE(testing::spinUntil([&] { return magentaAt(600, 380); }));
    GdkRectangle after;
    gdk_window_get_frame_extents(gtk_widget_get_window(own), &after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    gtk_widget_destroy(own);
}

// The ask panel is shown as soon as the pixels are reported taken, before the server has sent them: a window
// mapped then is not in the picture, whether our windows are read around or not. The window here is the X
// server's own: it fills its background as it maps it, with no client to wait for.
TEST_F(CaptureOnScreen, AWindowMappedAsThePixelsAreReportedTakenIsNotInThePicture) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kMagenta & 0xFFFFFF;
    const Window shown = XCreateWindow(display, DefaultRootWindow(display), 500, 300, 200, 120, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    const int s = scale();
    // Ours, in a corner of the crop, over the picture.
    GtkWidget* own = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_size_request(own, 20 / s, 20 / s);
    gtk_window_move(GTK_WINDOW(own), 450 / s, 270 / s);
    const int left = 440, top = 260, width = 320, height = 200;
    for (const bool aroundOurs : {false, true}) {
        SCOPED_TRACE(aroundOurs ? "our windows read around" : "nothing of ours in the way");
        std::vector<std::uint64_t> excluded;
        if (aroundOurs) {
            gtk_widget_show(own);
            ASSERT_TRUE(testing::spinUntil([&] {
                auto p = capture.grabber()->grab(455, 275, 1, 1);
                return p && p->at(0, 0) != picture.at(455 - kLeft, 275 - kTop);
            }));
            excluded.push_back(GDK_WINDOW_XID(gtk_widget_get_window(own)));
        }
        const ScreenshotRequest request{
            0, {double(left) / s, double(top) / s, double(width) / s, double(height) / s}, width, height, excluded};
        const auto shot = shoot(request, [&] { XMapRaised(display, shown); });
        ASSERT_TRUE(std::holds_alternative<Bitmap>(shot));
        const Bitmap& image = std::get<Bitmap>(shot);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) wrong += image.at(x, y) != picture.at(left + x - kLeft, top + y - kTop);
        }
        EXPECT_EQ(wrong, 0) << "neither the window mapped then nor ours is in the picture";
        // It was mapped all the same, and shows once the screen is next read.
        ASSERT_TRUE(testing::spinUntil([&] {
            auto p = capture.grabber()->grab(600, 360, 1, 1);
            return p && p->at(0, 0) == kMagenta;
        }));
        XUnmapWindow(display, shown);
        XSync(display, False);
        ASSERT_TRUE(testing::spinUntil([&] {
            auto p = capture.grabber()->grab(600, 360, 1, 1);
            return p && p->at(0, 0) != kMagenta;
        }));
    }
    XDestroyWindow(display, shown);
    gtk_widget_destroy(own);
}

// A magenta window of ours at root (500, 300), 200 × 120 pixels; a translucent one is clear but for a 40-pixel
// square at its centre, as the island is clear around its body.
GtkWidget* magentaWindow(bool translucent) {
    const int s = scale();
    GtkWidget* own = gtk_window_new(translucent ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(own), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(own), TRUE);
    gtk_widget_set_size_request(own, 200 / s, 120 / s);
    gtk_window_move(GTK_WINDOW(own), 500 / s, 300 / s);
    gtk_widget_set_app_paintable(own, TRUE);
    GdkVisual* rgba = gdk_screen_get_rgba_visual(gdk_screen_get_default());
    if (translucent && rgba) gtk_widget_set_visual(own, rgba);
    g_signal_connect(own, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer) {
                         const bool clear = gdk_visual_get_depth(gtk_widget_get_visual(widget)) == 32;
                         cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                         cairo_set_source_rgba(cr, 1, 0, 1, clear ? 0 : 1);
                         cairo_paint(cr);
                         cairo_set_source_rgb(cr, 1, 0, 1);
                         cairo_rectangle(cr, 80.0 / scale(), 40.0 / scale(), 40.0 / scale(), 40.0 / scale());
                         cairo_fill(cr);
                         return TRUE;
                     }),
                     nullptr);
    return own;
}

// A compositor holds every other window's pixels: ours stay on screen through the grab instead of blinking, and
// the picture is still exactly what lies beneath them, whether they are opaque or clear in places.
TEST_F(CaptureOnScreen, UnderACompositorOwnWindowsStayMappedAndThePictureIsExactlyWhatLiesBeneath) {
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "opaque");
        expectExactlyBeneath(magentaWindow(translucent));
    }
}

void CaptureOnScreen::expectExactlyBeneath(GtkWidget* own) {
    const int s = scale();
    int unmapped = 0;
    g_signal_connect(own, "unmap-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &unmapped);
    gtk_widget_show(own);
    ASSERT_TRUE(testing::spinUntil([&] {
        auto p = capture.grabber()->grab(600, 360, 1, 1);
        return p && p->at(0, 0) == kMagenta;
    }));

    // 320 × 200 root pixels around the window, all over the picture; at the root's own size, so nothing is scaled.
    const int left = 440, top = 260, width = 320, height = 200;
    const ScreenshotRequest request{
        0, {double(left) / s, double(top) / s, double(width) / s, double(height) / s}, width, height,
        {GDK_WINDOW_XID(gtk_widget_get_window(own))}};
    const auto shot = shoot(request);
    ASSERT_TRUE(std::holds_alternative<Bitmap>(shot)) << std::get<PlatformError>(shot).description;
    const Bitmap& image = std::get<Bitmap>(shot);
    ASSERT_EQ(image.width, width);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) wrong += image.at(x, y) != picture.at(left + x - kLeft, top + y - kTop);
    }
    EXPECT_EQ(wrong, 0);
    if (gdk_screen_is_composited(gdk_screen_get_default())) {
        EXPECT_EQ(unmapped, 0) << "our window blinked";
    }
    gtk_widget_destroy(own);
}

TEST_F(CaptureOnScreen, TheScreenshotToolWritesThePictureOfTheRectangle) {
    const int s = scale();
    char pattern[] = "/tmp/orbel-tool-test.XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    RegionCapture fallback({&capture, &tool, &imaging, &codecs, &screens, folder});
    const auto image = fallback.captureWithTool({200, 150, 240, 160});
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 240 * s);
    ASSERT_EQ(image->height, 160 * s);
    EXPECT_EQ(differences(*image, picture, 200 * s, 150 * s), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orbel
