#include "backends/gnome/ShellScreenCapture.h"

#include <gdk/gdk.h>
#include <gio/gunixinputstream.h>
#include <unistd.h>

namespace orbel {

namespace {

const PlatformError kNoExtension{
    "The Orbel Zizeriv extension of GNOME Shell is not running, so the screen cannot be read."};
const PlatformError kNoMonitor{"That display is not connected."};
const PlatformError kUnreadable{"The picture of the screen could not be read."};

}  // namespace

std::int64_t ShellScreenCapture::processIdentifier() const { return getpid(); }

void ShellScreenCapture::shareableContent(ContentCompletion done) {
    ShareableContent content;
    if (GdkDisplay* display = gdk_display_get_default()) {
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            GdkRectangle geometry;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
            content.displays.push_back({std::uint32_t(i), double(geometry.width), double(geometry.height)});
        }
    }
    mainLoop_.post([content = std::move(content), done = std::move(done)] { done(content); });
}

void ShellScreenCapture::captureImage(const ScreenshotRequest& request, std::function<void()> taken,
                                      ImageCompletion done) {
    auto fail = [this, &done](const PlatformError& error) {
        mainLoop_.post([error, done = std::move(done)] { done(error); });
    };
    GdkDisplay* display = gdk_display_get_default();
    if (!display || int(request.displayID) >= gdk_display_get_n_monitors(display)) return fail(kNoMonitor);
    if (request.width <= 0 || request.height <= 0 || request.sourceRect.width <= 0 || request.sourceRect.height <= 0)
        return fail(kUnreadable);
    if (!extension_.answers()) return fail(kNoExtension);
    GdkRectangle monitor;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, int(request.displayID)), &monitor);
    const Rect region{monitor.x + request.sourceRect.x, monitor.y + request.sourceRect.y, request.sourceRect.width,
                      request.sourceRect.height};
    extension_.screenshot(region, [width = request.width, height = request.height, taken = std::move(taken),
                                   done = std::move(done)](std::variant<int, std::string> answer) {
        if (auto* message = std::get_if<std::string>(&answer)) return done(PlatformError{*message});
        auto image = decode(std::get<int>(answer), width, height);
        if (std::holds_alternative<Bitmap>(image)) taken();
        done(std::move(image));
    });
}

std::variant<Bitmap, PlatformError> ShellScreenCapture::decode(int fd, int width, int height) {
    // The shell wrote through a descriptor that shares this one's offset: read from the start.
    lseek(fd, 0, SEEK_SET);
    GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    if (!pixbuf) return kUnreadable;
    Bitmap bitmap(width, height);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, double(width) / gdk_pixbuf_get_width(pixbuf), double(height) / gdk_pixbuf_get_height(pixbuf));
    gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(pixbuf);
    return bitmap;
}

}  // namespace orbel
