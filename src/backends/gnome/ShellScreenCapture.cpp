/*
 * Lists the displays and delivers a picture of part of one, drawn at the size asked for.
 * captureImage checks the request, shifts its region from the display's origin into desktop
 * coordinates and takes one of two ways. When the extension answers, the shell supplies the region
 * in stripes, which a stream reader turns into the bitmap; otherwise crop cuts it out of the
 * portal's PNG. Both crop and resize leave the scaling to draw. The two ways call `taken` at
 * different stages.
 */
#include "backends/gnome/ShellScreenCapture.h"

#include "backends/gnome/ShellPictureStream.h"

#include <gdk/gdk.h>
#include <unistd.h>

#include <algorithm>

namespace orbel {

namespace {

const PlatformError kNoMonitor{"That display is not connected."};
// Also the answer to a request whose output size or region is empty.
const PlatformError kUnreadable{"The picture of the screen could not be read."};
// The shell's PNG encoder is slow (about 50 ms for 1040 × 720 of a plain desktop, far more for a busy one) and runs
// on a thread per picture: stripes are encoded side by side. Below this many rows one costs more than it saves.
constexpr int kStripeRows = 90;
// Reached at 8 × 90 = 720 rows; a taller region is still asked for in 8.
constexpr int kMostStripes = 8;

// The picture's part `source` (its pixels) drawn at exactly width × height.
Bitmap draw(cairo_surface_t* picture, const Rect& source, int width, int height) {
    Bitmap bitmap(width, height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    // The scale is set first, so the shift below counts source pixels. For a source of 800 × 600
    // at (600, 400) and an output of 200 × 150, the scale is 0.25 and the picture's pixel (600,
    // 400) lands on the output's top-left corner.
    cairo_scale(cr, width / source.width, height / source.height);
    cairo_set_source_surface(cr, picture, -source.x, -source.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Samples past the picture's edge repeat its border pixels instead of fading to transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bitmap;
}

Rect monitorRect(GdkMonitor* monitor) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    return {double(geometry.x), double(geometry.y), double(geometry.width), double(geometry.height)};
}

// The whole desktop in points: what the portal's picture shows.
Rect desktopRect(GdkDisplay* display) {
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        const Rect r = monitorRect(gdk_display_get_monitor(display, i));
        // The first monitor sets the bounds, since the initial zeros would pull in the origin even
        // where no monitor touches it. Monitors of 1920 × 1080 at (0, 0) and 1280 × 1024 at (1920,
        // 0) give 3200 × 1080; no monitors give an empty rectangle, which crop refuses.
        left = i ? std::min(left, r.x) : r.x;
        top = i ? std::min(top, r.y) : r.y;
        right = i ? std::max(right, r.x + r.width) : r.x + r.width;
        bottom = i ? std::max(bottom, r.y + r.height) : r.y + r.height;
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

std::int64_t ShellScreenCapture::processIdentifier() const { return getpid(); }

void ShellScreenCapture::shareableContent(ContentCompletion done) {
    ShareableContent content;
    if (GdkDisplay* display = gdk_display_get_default()) {
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle geometry;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
            // captureImage looks the same index up again, so an ID holds only while the monitors
            // stay as they are.
            content.displays.push_back({std::uint32_t(i), double(geometry.width), double(geometry.height)});
        }
    }
    mainLoop_.post([content = std::move(content), done = std::move(done)] { done(content); });
}

void ShellScreenCapture::captureImage(const ScreenshotRequest& request, std::function<void()> taken,
                                      ImageCompletion done) {
    // Moves `done` away, so it can serve only once: whoever calls it must return at once.
    auto fail = [this, &done](const PlatformError& error) {
        mainLoop_.post([error, done = std::move(done)] { done(error); });
    };
    GdkDisplay* display = gdk_display_get_default();
    if (!display || int(request.displayID) >= gdk_display_get_n_monitors(display)) return fail(kNoMonitor);
    // draw divides by the region's size, so an empty one must not get that far.
    if (request.width <= 0 || request.height <= 0 || request.sourceRect.width <= 0 || request.sourceRect.height <= 0)
        return fail(kUnreadable);
    const Rect monitor = monitorRect(gdk_display_get_monitor(display, int(request.displayID)));
    // On a monitor that starts at x = 1920, a source rectangle at x = 300 becomes a region at x =
    // 2220.
    const Rect region{monitor.x + request.sourceRect.x, monitor.y + request.sourceRect.y, request.sourceRect.width,
                      request.sourceRect.height};
    if (!extension_.answers()) {
        portal_.take([desktop = desktopRect(display), region, width = request.width, height = request.height,
                      taken = std::move(taken), done = std::move(done)](PortalScreenshot::Outcome answer) {
            if (auto* message = std::get_if<std::string>(&answer)) return done(PlatformError{*message});
            auto image = crop(std::get<std::vector<std::uint8_t>>(answer), desktop, region, width, height);
            // Here `taken` waits for a successful crop; a failure reaches `done` alone.
            if (std::holds_alternative<Bitmap>(image)) taken();
            done(std::move(image));
        });
        return;
    }
    // The answer comes once the shell has the pixels: the panel may go up while they are encoded and read.
    const int stripes = std::clamp(int(region.height) / kStripeRows, 1, kMostStripes);
    // A region 300 points high gives 300 / 90 = 3 stripes, one of 80 is raised from 0 to 1, and
    // one of 1440 is held at 8.
    extension_.screenshot(region, stripes, [width = request.width, height = request.height, taken = std::move(taken),
                                            done = std::move(done)](ShellExtension::Picture answer) {
        if (auto* message = std::get_if<std::string>(&answer)) return done(PlatformError{*message});
        taken();
        // `taken` has run by now although no bitmap exists yet; the reader gets `done` to deliver
        // the outcome.
        ShellPictureStream::read(std::move(std::get<std::vector<int>>(answer)), width, height,
                                 ShellExtension::kScreenshotTimeoutMs, done);
    });
}

Bitmap ShellScreenCapture::resize(Bitmap picture, int width, int height) {
    if (picture.width == width && picture.height == height) return picture;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32, picture.width, picture.height,
        picture.width * 4);
    Bitmap bitmap = draw(surface, {0, 0, double(picture.width), double(picture.height)}, width, height);
    cairo_surface_destroy(surface);
    return bitmap;
}

std::variant<Bitmap, PlatformError> ShellScreenCapture::crop(const std::vector<std::uint8_t>& png,
                                                             const Rect& desktop, const Rect& region, int width,
                                                             int height) {
    // The stream borrows the PNG's bytes without copying or freeing them, so `png` has to outlive
    // it.
    GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), gssize(png.size()), nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    if (!pixbuf) return kUnreadable;
    if (desktop.width <= 0 || desktop.height <= 0) {
        g_object_unref(pixbuf);
        return kUnreadable;
    }
    // The portal's picture is in the screen's pixels: more than points on a scaled display.
    const double sx = gdk_pixbuf_get_width(pixbuf) / desktop.width;
    // A desktop 1920 points wide in a picture of 3840 pixels gives sx = 2. The axes are measured
    // separately.
    const double sy = gdk_pixbuf_get_height(pixbuf) / desktop.height;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gdk_pixbuf_get_width(pixbuf),
                                                          gdk_pixbuf_get_height(pixbuf));
    cairo_t* cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixbuf);
    // The desktop may start left of or above zero: with desktop.x = -1920 and sx = 2, a region at
    // x = -1620 starts at pixel (-1620 + 1920) × 2 = 600.
    Bitmap bitmap = draw(surface, {(region.x - desktop.x) * sx, (region.y - desktop.y) * sy, region.width * sx,
                                   region.height * sy}, width, height);
    cairo_surface_destroy(surface);
    return bitmap;
}

}  // namespace orbel
