/*
 * Takes screenshots by reading the root window and scaling the pixels, and hands results over
 * through callbacks. With no excluded window over the rectangle, captureImage() reads straight
 * into the shared segment. Under a compositor it replaces the excluded windows' pixels with what
 * lies beneath them; without one, or when that fails, it hides the windows, waits and grabs. A
 * Source with no owner points into the lent segment, so whoever holds one must call giveBack()
 * once the pixels have been used, on failure too.
 */
#include "backends/x11/X11ScreenCapture.h"

#include "backends/x11/CompositedWindowStack.h"
#include "backends/freedesktop/WorkerPool.h"
#include "backends/freedesktop/WorkerThread.h"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace orbel {

namespace {

const PlatformError kNoX11{"the desktop is not an X11 session"};
const PlatformError kUnreadable{"the screen could not be read"};
const PlatformError kNoMonitor{"the display is not connected"};

// Null when GDK has no display or runs on another backend, such as Wayland; callers turn that into
// an error.
Display* xDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// The visible windows of this application, with their frames where a window manager adds one.
std::vector<GdkWindow*> ownVisibleWindows() {
    std::vector<GdkWindow*> windows;
    GList* list = gdk_screen_get_toplevel_windows(gdk_screen_get_default());
    for (GList* item = list; item; item = item->next) {
        auto* window = GDK_WINDOW(item->data);
        if (GDK_IS_X11_WINDOW(window) && gdk_window_is_visible(window)) windows.push_back(window);
    }
    // Frees the list alone. The windows are not referenced, so a caller that keeps them past the
    // current call has to do so itself.
    g_list_free(list);
    return windows;
}

bool intersects(const GdkRectangle& a, const GdkRectangle& b) { return gdk_rectangle_intersect(&a, &b, nullptr); }

int roundedPixels(double points, double scale) { return static_cast<int>(std::lround(points * scale)); }

}  // namespace

X11ScreenCapture::X11ScreenCapture(MainLoop& mainLoop) : mainLoop_(mainLoop) {}

X11ScreenCapture::~X11ScreenCapture() = default;

std::int64_t X11ScreenCapture::processIdentifier() const { return getpid(); }

// Made on first use. Without an X11 display nothing is stored, so a later call tries again.
RootWindowGrabber* X11ScreenCapture::grabber() {
    if (!grabber_) {
        if (Display* display = xDisplay()) grabber_ = std::make_unique<RootWindowGrabber>(display);
    }
    return grabber_.get();
}

XcbWindowQueries& X11ScreenCapture::windowQueries() {
    if (!windowQueries_) windowQueries_ = std::make_unique<XcbWindowQueries>();
    return *windowQueries_;
}

std::variant<ShareableContent, PlatformError> X11ScreenCapture::currentContent() {
    Display* display = xDisplay();
    if (!display) return kNoX11;
    GdkDisplay* gdk = gdk_display_get_default();
    ShareableContent content;
    for (int i = 0; i < gdk_display_get_n_monitors(gdk); ++i) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk, i), &geometry);
        content.displays.push_back({static_cast<std::uint32_t>(i), double(geometry.width), double(geometry.height)});
    }
    // Own toplevels can also be among the window manager's clients. They go in first, under this
    // process's ID, and a client with the same window ID is then skipped, so no own window is
    // listed twice.
    std::set<std::uint64_t> listed;
    for (GdkWindow* window : ownVisibleWindows()) {
        const std::uint64_t id = GDK_WINDOW_XID(window);
        content.windows.push_back({id, processIdentifier()});
        listed.insert(id);
    }
    for (const ShareableWindow& client : windowQueries().clients()) {
        if (!listed.count(client.windowID)) content.windows.push_back(client);
    }
    return content;
}

void X11ScreenCapture::shareableContent(ContentCompletion done) {
    // The content is read now and only the answer waits, so the callback runs after this call has
    // returned.
    mainLoop_.post([content = currentContent(), done = std::move(done)] { done(content); });
}

std::variant<Bitmap, PlatformError> X11ScreenCapture::grab(const ScreenshotRequest& request) {
    auto grabbed = grabBeneath(request, {});
    if (!grabbed) return kUnreadable;
    if (auto* error = std::get_if<PlatformError>(&*grabbed)) return *error;
    const Source& source = std::get<Source>(*grabbed);
    Bitmap sized(std::max(request.width, 0), std::max(request.height, 0));
    const bool scaled = CairoImaging::scaleOpaque(source.pixels, source.width, source.height, sized);
    // No owner means the pixels are lent. They go back after the scaling has read them, and before
    // the failure check so that both outcomes release them.
    if (!source.owner) grabber_->giveBack();
    if (!scaled) return kUnreadable;
    return sized;
}

// Adds the monitor's origin in points before scaling: x 150 on a monitor at 1440 with scale 2
// becomes (1440 + 150) * 2 = 3180. Position and size are rounded separately, and the rectangle is
// not checked against the root's bounds.
std::variant<X11ScreenCapture::RootRect, PlatformError> X11ScreenCapture::rootRect(
    const ScreenshotRequest& request) const {
    GdkDisplay* gdk = gdk_display_get_default();
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return kNoX11;
    if (int(request.displayID) >= gdk_display_get_n_monitors(gdk)) return kNoMonitor;
    GdkMonitor* monitor = gdk_display_get_monitor(gdk, int(request.displayID));
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    const double scale = gdk_monitor_get_scale_factor(monitor);
    // Root pixels are GDK's logical pixels times the scale, the same for every monitor on X11.
    return RootRect{roundedPixels(geometry.x + request.sourceRect.x, scale),
                    roundedPixels(geometry.y + request.sourceRect.y, scale),
                    roundedPixels(request.sourceRect.width, scale), roundedPixels(request.sourceRect.height, scale)};
}

// Reads the rectangle, lent if possible and otherwise copied, then rewrites the pixels of the
// given windows in place. An empty result tells captureImage() to fall back to hiding them, while
// an error ends the request.
std::optional<std::variant<X11ScreenCapture::Source, PlatformError>> X11ScreenCapture::grabBeneath(
    const ScreenshotRequest& request, const std::vector<unsigned long>& windows) {
    RootWindowGrabber* root = grabber();
    if (!root) return kNoX11;
    const auto rect = rootRect(request);
    if (const auto* error = std::get_if<PlatformError>(&rect)) return *error;
    const auto [x, y, width, height] = std::get<RootRect>(rect);
    std::uint32_t* pixels = nullptr;
    Source source;
    if (const auto lent = root->lend(x, y, width, height, [] { WorkerPool::shared().warmUp(); })) {
        pixels = lent->pixels;
        source = {pixels, width, height, nullptr};
    } else {
        auto copy = root->grab(x, y, width, height);
        if (!copy) return kUnreadable;
        auto owner = std::make_shared<Bitmap>(std::move(*copy));
        // The address stays valid when the owner is moved into the source below: the move passes
        // on the pointer, not the bitmap.
        pixels = owner->pixels.data();
        source = {pixels, width, height, std::move(owner)};
    }
    if (windows.empty()) return source;
    Display* display = xDisplay();
    // Made once and kept for later captures, one image at the screen's default depth and one at 32
    // bits for windows with alpha. Without shared memory they may both be null.
    if (root->usesSharedMemory() && !opaqueWindows_) {
        opaqueWindows_ = std::make_unique<SharedImage>(display, DefaultDepth(display, DefaultScreen(display)));
        translucentWindows_ = std::make_unique<SharedImage>(display, 32);
    }
    if (!CompositedWindowStack(display, windowQueries(), opaqueWindows_.get(), translucentWindows_.get())
             .removeWindows(pixels, width, height, x, y, windows)) {
        if (!source.owner) root->giveBack();
        return std::nullopt;
    }
    return source;
}

// The callbacks come in by reference so that the caller still has them when this returns false.
bool X11ScreenCapture::grabInPlace(const ScreenshotRequest& request, std::function<void()>& taken,
                                   ImageCompletion& done) {
    RootWindowGrabber* root = grabber();
    const auto rect = rootRect(request);
    if (!root || !std::holds_alternative<RootRect>(rect)) return false;
    const auto [x, y, width, height] = std::get<RootRect>(rect);
    // The pixels are taken as soon as the server has been asked for them: what is shown next (the ask panel) is
    // mapped after the read, and while the server reads.
    bool reported = false;
    const auto pixels = root->lend(x, y, width, height, [&] {
        WorkerPool::shared().warmUp();  // awake for the scaling once the pixels are in
        reported = true;
        taken();
    });
    if (!pixels) {
        // Nothing has been reported, so the caller can start over with its own callbacks.
        if (!reported) return false;
        // The pixels were already reported taken. The second try therefore passes an empty
        // callback, or the report would come twice.
        deliver(grab(request), [] {}, std::move(done));
        return true;
    }
    // The shared segment stays lent until the picture has left it.
    scaleOnWorker({pixels->pixels, pixels->width, pixels->height, nullptr}, request, [] {},
                  [this, done = std::move(done)](std::variant<Bitmap, PlatformError> image) {
                      grabber_->giveBack();
                      done(std::move(image));
                  });
    return true;
}

void X11ScreenCapture::scaleOnWorker(Source source, const ScreenshotRequest& request, std::function<void()> taken,
                                     ImageCompletion done) {
    // An empty size is answered through the main loop too, so the caller is never called back from
    // inside its own request. Going through the callback also lets a lent segment be given back.
    if (request.width <= 0 || request.height <= 0) {
        mainLoop_.post([done = std::move(done)] { done(kUnreadable); });
        return;
    }
    struct Scaling {
        Bitmap picture;
        bool ok = false;
        bool takenReported = false;
        std::function<void()> taken;
    };
    // Shared by the posted report, the worker and the completion, so it lives until the last of
    // them is done.
    auto scaling = std::make_shared<Scaling>(Scaling{Bitmap(request.width, request.height), false, false, std::move(taken)});
    const auto reportTaken = [scaling] {
        if (scaling->takenReported) return;
        scaling->takenReported = true;
        scaling->taken();
    };
    // Posted here and called again in the completion, so the report precedes the picture whichever
    // runs first; the flag keeps it to one call.
    mainLoop_.post(reportTaken);
    runOnWorkerThread(
        [scaling, source = std::move(source)] {
            Bitmap& picture = scaling->picture;
            if (picture.width != source.width || picture.height != source.height) {
                scaling->ok = CairoImaging::scaleOpaque(source.pixels, source.width, source.height, picture);
                return;
            }
            // At equal size the pixels are copied without cairo, with alpha forced to opaque:
            // 0x00123456 becomes 0xFF123456.
            for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = source.pixels[i] | 0xFF000000u;
            scaling->ok = true;
        },
        [scaling, reportTaken, done = std::move(done)] {
            reportTaken();
            if (!scaling->ok) return done(kUnreadable);
            done(std::move(scaling->picture));
        });
}

void X11ScreenCapture::deliver(std::variant<Bitmap, PlatformError> image, std::function<void()> taken,
                               ImageCompletion done) {
    mainLoop_.post([image = std::move(image), taken = std::move(taken), done = std::move(done)]() mutable {
        // A failed grab reports nothing taken, only the error.
        if (std::holds_alternative<Bitmap>(image)) taken();
        done(std::move(image));
    });
}

void X11ScreenCapture::captureImage(const ScreenshotRequest& request, std::function<void()> taken,
                                    ImageCompletion done) {
    std::vector<GdkWindow*> hidden;
    GdkDisplay* gdk = gdk_display_get_default();
    if (gdk && GDK_IS_X11_DISPLAY(gdk) && int(request.displayID) < gdk_display_get_n_monitors(gdk)) {
        GdkRectangle monitor;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk, int(request.displayID)), &monitor);
        // Rounded outwards so that a window at the edge is not missed. From x 10.6 with width 5
        // the rectangle ends at 15.6; floor gives 10 and the width 5 + 1, so the crop reaches 16.
        const GdkRectangle crop{
            monitor.x + int(std::floor(request.sourceRect.x)), monitor.y + int(std::floor(request.sourceRect.y)),
            int(std::ceil(request.sourceRect.width)) + 1, int(std::ceil(request.sourceRect.height)) + 1};
        const std::set<std::uint64_t> excluded(request.excludedWindowIDs.begin(), request.excludedWindowIDs.end());
        for (GdkWindow* window : ownVisibleWindows()) {
            GdkRectangle frame;
            gdk_window_get_frame_extents(window, &frame);
            if (excluded.count(GDK_WINDOW_XID(window)) && intersects(frame, crop)) hidden.push_back(window);
        }
    }
    if (hidden.empty()) {
        if (!grabInPlace(request, taken, done)) deliver(grab(request), std::move(taken), std::move(done));
        return;
    }
    // Under a compositor the windows stay where they are, and what lies beneath them is read from the others.
    if (gdk_screen_is_composited(gdk_screen_get_default())) {
        std::vector<unsigned long> windows;
        for (GdkWindow* window : hidden) windows.push_back(GDK_WINDOW_XID(window));
        // An empty result falls through to hiding the windows. Both callbacks are still intact
        // there, as they are moved only on the paths that return.
        if (auto image = grabBeneath(request, windows)) {
            if (auto* error = std::get_if<PlatformError>(&*image)) return deliver(*error, std::move(taken), std::move(done));
            Source source = std::get<Source>(std::move(*image));
            if (source.owner) return scaleOnWorker(std::move(source), request, std::move(taken), std::move(done));
            // The pixels are lent here, so the segment goes back when scaling has ended, before
            // the caller hears of it and might ask for another capture.
            return scaleOnWorker(std::move(source), request, std::move(taken),
                                 [this, done = std::move(done)](std::variant<Bitmap, PlatformError> picture) {
                                     grabber_->giveBack();
                                     done(std::move(picture));
                                 });
        }
    }
    for (GdkWindow* window : hidden) {
        // The reference keeps the window object valid through the wait, even if the window is
        // destroyed meanwhile.
        g_object_ref(window);
        gdk_window_hide(window);
    }
    // Has the server process the hiding before the wait starts; otherwise part of the repaint time
    // could pass with the requests still queued.
    gdk_display_sync(gdk);
    mainLoop_.runAfter(kRepaintWait, [this, request, hidden, taken = std::move(taken), done = std::move(done)] {
        auto image = grab(request);
        for (GdkWindow* window : hidden) {
            // Shown without raising, so the window does not jump above others. One destroyed
            // during the wait is only released.
            if (!gdk_window_is_destroyed(window)) gdk_window_show_unraised(window);
            g_object_unref(window);
        }
        if (std::holds_alternative<Bitmap>(image)) taken();
        done(std::move(image));
    });
}

}  // namespace orbel
