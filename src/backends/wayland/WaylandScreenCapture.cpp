/*
 * Copies a rectangle of the screen into a bitmap of the size asked for, through wlr-screencopy or,
 * on KWin, through KWinScreenShot. With screencopy, startGrab() makes a Grab with one part per
 * output crossed; the compositor describes the buffer each part needs, the copies go out once all
 * have one, and compose() joins and scales the pixels. captureImage() does this on GTK's main loop
 * and takes the excluded windows off the screen before the copies go, while grab() blocks,
 * dispatching only queue_. Both share the globals bound by bindGlobals() and the buffer pool.
 */
#include "backends/wayland/WaylandScreenCapture.h"

#include "backends/gtk/CairoImaging.h"
#include "backends/wayland/KWinScreenShot.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace orbel {

namespace {

const PlatformError kNoWayland{"the desktop is not a Wayland session"};
const PlatformError kNoScreencopy{"the compositor does not let applications copy the screen"};
const PlatformError kUnreadable{"the screen could not be read"};
const PlatformError kNoMonitor{"the display is not connected"};

// Null both without a display and when GDK runs on another backend, such as X11, so the
// gdk_wayland_ calls below are reached only with a Wayland display.
GdkDisplay* waylandDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display) ? display : nullptr;
}

// The list is the caller's to free, but the windows in it carry no reference: use them before
// anything can destroy one.
std::vector<GdkWindow*> ownVisibleWindows() {
    std::vector<GdkWindow*> windows;
    GList* list = gdk_screen_get_toplevel_windows(gdk_screen_get_default());
    for (GList* item = list; item; item = item->next) {
        auto* window = GDK_WINDOW(item->data);
        if (gdk_window_is_visible(window)) windows.push_back(window);
    }
    g_list_free(list);
    return windows;
}

// Edges that only touch do not overlap: if a ends at x 100 and b starts there, b.minX() < a.maxX()
// is 100 < 100, false. The size checks come first because an empty rectangle lying inside another
// would pass the edge tests.
bool overlaps(const Rect& a, const Rect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.minX() < b.maxX() && b.minX() < a.maxX() &&
           a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Our windows that could show in a grab's rectangle. Chosen as the grab starts and kept from painting until they
// go: a frame of theirs drawn meanwhile would make the compositor copy only the frame after. GTK's own unmapping
// maps a layer-shell surface again with its anchors and margins (hiding only the GdkWindow would leave it unmapped
// for good); each unmapping costs the compositor a repaint of what the surface covered, and the surface a
// configure to map again, so those that show nothing there stay. They stay visible to the application meanwhile:
// one it hides before the grab ends is not mapped again.
class WindowsInTheWay {
public:
    WindowsInTheWay(const std::vector<std::uint64_t>& windowIDs, const Rect& area, const LayerShellPlacement* placement) {
        const std::set<std::uint64_t> excluded(windowIDs.begin(), windowIDs.end());
        for (GdkWindow* window : ownVisibleWindows()) {
            gpointer owner = nullptr;
            gdk_window_get_user_data(window, &owner);
            if (!excluded.count(WaylandScreenCapture::windowID(window)) || !GTK_IS_WINDOW(owner)) continue;
            // Without a placement, or when it knows no painted frame for the window, there is no
            // telling where the window shows, so it counts as in the way.
            const auto painted = placement ? placement->paintedFrame(GTK_WIDGET(owner)) : std::nullopt;
            if (painted && !overlaps(*painted, area)) continue;
            // GDK counts freezes, so each one needs exactly one thaw: hide() gives it, or the
            // destructor if the grab ended before hide() ran. The reference keeps the widget's
            // memory until then, even if the application destroys the window meanwhile.
            gdk_window_freeze_updates(window);
            windows_.push_back(GTK_WIDGET(g_object_ref(owner)));
        }
    }
    ~WindowsInTheWay() {
        for (GtkWidget* widget : windows_) {
            if (!hidden_) thaw(widget);
            if (hidden_ && !gtk_widget_in_destruction(widget) && gtk_widget_get_visible(widget)) gtk_widget_map(widget);
            g_object_unref(widget);
        }
    }
    WindowsInTheWay(const WindowsInTheWay&) = delete;
    WindowsInTheWay& operator=(const WindowsInTheWay&) = delete;

    void hide() {
        for (GtkWidget* widget : windows_) {
            // Unmapped before the thaw, so that no held-back frame is painted in between.
            // gtk_widget_unmap leaves the widget's visible flag alone, and by that flag the
            // destructor tells a window we took away from one the application has hidden since.
            gtk_widget_unmap(widget);
            thaw(widget);
        }
        hidden_ = true;
    }

private:
    static void thaw(GtkWidget* widget) {
        // A widget unrealized during the grab has no GdkWindow left to thaw.
        if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_thaw_updates(window);
    }

    std::vector<GtkWidget*> windows_;
    bool hidden_ = false;
};

}  // namespace

// Shared memory the compositor copies an output's pixels into. Kept for the next copy of the same size: the
// compositor's first writes to fresh pages cost it more than the copy itself. KWin hands its pixels over instead,
// kept in `handed`, which `data` then points into.
struct WaylandScreenCapture::ShmBuffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    std::size_t size = 0;
    std::uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint32_t> handed;

    ~ShmBuffer() {
        if (buffer) wl_buffer_destroy(buffer);
        // Pixels handed over by KWin belong to the vector; only memory that bufferFor() mapped is
        // unmapped here.
        if (data != MAP_FAILED && handed.empty()) munmap(data, size);
    }
};

namespace {

// A free buffer of the pool that fits, or a new one; the free ones that do not fit go.
std::shared_ptr<WaylandScreenCapture::ShmBuffer> bufferFor(
    std::vector<std::shared_ptr<WaylandScreenCapture::ShmBuffer>>& pool, wl_shm* shm, std::uint32_t format,
    int width, int height, int stride) {
    // A count of 1 means that only the pool holds the buffer; a part still using it makes the
    // count 2. The loop and the lambda below take references, since a copied pointer would raise
    // the count and make every buffer look busy.
    for (const auto& buffer : pool) {
        if (buffer.use_count() == 1 && buffer->format == format && buffer->width == width &&
            buffer->height == height && buffer->stride == stride) {
            return buffer;
        }
    }
    std::erase_if(pool, [](const auto& buffer) { return buffer.use_count() == 1; });
    auto made = std::make_shared<WaylandScreenCapture::ShmBuffer>();
    made->format = format;
    made->width = width;
    made->height = height;
    made->stride = stride;
    // Rows are stride bytes apart: a 1920 by 1080 output with a stride of 7680 takes 8294400
    // bytes.
    made->size = std::size_t(stride) * std::size_t(height);
    const int fd = memfd_create("orbel-screencopy", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(made->size)) != 0) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    made->data = mmap(nullptr, made->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->data != MAP_FAILED) {
        // The wl_buffer keeps the compositor's side of the memory alive, so the wl_shm_pool can go
        // as soon as the buffer exists. The descriptor can be closed as well: our mapping and the
        // compositor's own copy of it do not depend on ours.
        wl_shm_pool* shared = wl_shm_create_pool(shm, fd, int(made->size));
        made->buffer = wl_shm_pool_create_buffer(shared, 0, width, height, stride, format);
        wl_shm_pool_destroy(shared);
    }
    close(fd);
    if (made->data == MAP_FAILED) return nullptr;
    // Pooled only once it is mapped, so a failed attempt leaves nothing behind for a later request
    // to pick up.
    pool.push_back(made);
    return made;
}

}  // namespace

// The copies of one request, one part per output it crosses, in layout coordinates.
struct WaylandScreenCapture::Grab {
    struct Part {
        // A plain pointer, because the grab owns its parts; a shared one would keep both alive for
        // good.
        Grab* grab = nullptr;
        GdkRectangle logical{};
        zwlr_screencopy_frame_v1* frame = nullptr;
        std::shared_ptr<ShmBuffer> pixels;
        bool yInverted = false;

        ~Part() {
            // Once the frame is destroyed its listener is not called again, so no event can reach
            // a part that is gone.
            if (frame) zwlr_screencopy_frame_v1_destroy(frame);
        }

        void take(KWinScreenShot::Result result) {
            auto* taken = std::get_if<KWinScreenShot::Pixels>(&result);
            if (!taken) {
                grab->failed = true;
                return;
            }
            // Dresses KWin's pixels as a buffer with tightly packed rows, so that compose() treats
            // them like a screencopy part. It stays out of the pool and has no wl_buffer. The data
            // pointer is taken after the vector has moved in, since it must point at the vector's
            // final storage.
            pixels = std::make_shared<ShmBuffer>();
            pixels->handed = std::move(taken->data);
            pixels->data = pixels->handed.data();
            pixels->width = taken->width;
            pixels->height = taken->height;
            pixels->stride = taken->width * 4;
            pixels->format = WL_SHM_FORMAT_ARGB8888;
        }
    };

    wl_shm* shm = nullptr;
    std::vector<std::shared_ptr<ShmBuffer>>* buffers = nullptr;
    Rect area;                // the request's rectangle in layout coordinates
    GdkRectangle whole{};     // the whole logical pixels that cover it
    int width = 0, height = 0;
    std::vector<std::unique_ptr<Part>> parts;
    // Parts whose pixels have not arrived; the ready event that brings this to 0 finishes the
    // grab.
    int pending = 0;
    // Parts whose buffer is not yet made. It stays 0 on KWin, by which captureImage() knows to
    // start the copy itself.
    int awaitingBuffers = 0;
    bool failed = false;
    bool finishedOnce = false;
    // Runs once every part has its buffer, and sends the copies.
    std::function<void()> buffersReady;
    // On KWin, what asks for the one part that covers the whole rectangle.
    std::function<void()> kwinCopy;
    std::function<void()> finished;

    void finish() {
        // Several parts can each report an end, for example one failing after another has failed;
        // only the first report may run the callback.
        if (finishedOnce) return;
        finishedOnce = true;
        // The closure may hold the last reference to this grab.
        auto callback = std::move(finished);
        if (callback) callback();
    }

    // Ends the grab without telling its caller: finished is dropped, not called. Dropping it also
    // breaks the cycle in which that closure holds the grab that stores it, so the caller needs a
    // reference of its own during this call. Any windows taken off the screen return as the
    // closures go.
    void cancel() {
        parts.clear();
        buffersReady = nullptr;
        kwinCopy = nullptr;
        finished = nullptr;
        finishedOnce = true;
    }

    void copy() {
        // Moved out before the call, so KWin is asked at most once per grab.
        if (kwinCopy) return std::exchange(kwinCopy, nullptr)();
        for (const auto& part : parts) zwlr_screencopy_frame_v1_copy(part->frame, part->pixels->buffer);
    }

    std::variant<Bitmap, PlatformError> compose() const;
};

namespace {

// 0xFFRRGGBB pixels of one part, upright.
Bitmap opaque(const WaylandScreenCapture::ShmBuffer& part, bool yInverted) {
    // Rows are read through the stride, which may be wider than the pixels, and from the bottom up
    // when the part is inverted: with 3 rows, output row 0 reads row 2. The BGR formats have red
    // and blue exchanged, so 0xFF112233 becomes 0xFF332211. The top byte is forced to 0xFF because
    // the X formats leave it undefined.
    Bitmap pixels(part.width, part.height);
    const bool swapped = part.format == WL_SHM_FORMAT_XBGR8888 || part.format == WL_SHM_FORMAT_ABGR8888;
    for (int y = 0; y < part.height; ++y) {
        const int row = yInverted ? part.height - 1 - y : y;
        const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(part.data) +
                                                                  std::size_t(row) * std::size_t(part.stride));
        std::uint32_t* to = &pixels.at(0, y);
        if (!swapped) {
            for (int x = 0; x < part.width; ++x) to[x] = from[x] | 0xFF000000u;
        } else {
            for (int x = 0; x < part.width; ++x) {
                const std::uint32_t p = from[x];
                to[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
            }
        }
    }
    return pixels;
}

// All four formats have 4 bytes a pixel with 8 bits a channel, which is what opaque() reads;
// anything else would come out garbled, so compose() refuses it.
bool supported(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
           format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

// The surface borrows the bitmap's memory and copies nothing: the bitmap must outlive it and must
// not be resized meanwhile.
cairo_surface_t* surfaceOf(Bitmap& bitmap) {
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()),
                                               CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height, bitmap.width * 4);
}

// Paints `source` (opaque) so that its rectangle (x, y, width, height) in its own pixels fills `into`.
void paintScaled(Bitmap& source, double x, double y, double width, double height, Bitmap& into, double left,
                 double top, double intoWidth, double intoHeight) {
    cairo_surface_t* target = surfaceOf(into);
    cairo_surface_t* from = surfaceOf(source);
    cairo_t* cr = cairo_create(target);
    // Cairo applies these to a point in reverse order: subtract (x, y), scale, then add (left,
    // top). With x 10, width 100, left 0 and intoWidth 200, source column 10 lands at 0 and column
    // 110 at 200.
    cairo_translate(cr, left, top);
    cairo_scale(cr, intoWidth / width, intoHeight / height);
    cairo_translate(cr, -x, -y);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Beyond the source's edge the filter reads the nearest edge pixel again; otherwise the
    // outermost pixels would blend with emptiness and leave a faint border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(from);
    cairo_surface_destroy(target);
}

// Cairo does not define the top byte of an RGB24 pixel it has drawn, while our bitmaps promise
// 0xFF there.
void makeOpaque(Bitmap& bitmap) {
    for (std::uint32_t& pixel : bitmap.pixels) pixel |= 0xFF000000u;
}

}  // namespace

std::variant<Bitmap, PlatformError> WaylandScreenCapture::Grab::compose() const {
    if (failed || parts.empty()) return kUnreadable;
    for (const auto& part : parts) {
        if (!part->pixels || !supported(part->pixels->format)) return kUnreadable;
    }
    // True when rounding out to whole logical pixels added nothing, so there is no fraction to cut
    // off at the edges.
    const bool integral = area.x == whole.x && area.y == whole.y && area.width == whole.width &&
                          area.height == whole.height;
    // The usual case: one output holds the whole rectangle, and its pixels are scaled straight to the size asked for.
    const GdkRectangle& only = parts[0]->logical;
    const ShmBuffer& first = *parts[0]->pixels;
    const bool inverted = parts[0]->yInverted;
    if (parts.size() == 1 && integral && only.x == whole.x && only.y == whole.y && only.width == whole.width &&
        only.height == whole.height) {
        if (first.width == width && first.height == height) return opaque(first, inverted);
        Bitmap picture(width, height);
        // The scaler is given no stride, flip or channel order, so it can read the buffer directly
        // only when rows are packed, upright and in RGB order. Otherwise an upright copy is made
        // first.
        const bool plain = (first.format == WL_SHM_FORMAT_XRGB8888 || first.format == WL_SHM_FORMAT_ARGB8888) &&
                           first.stride == first.width * 4 && !inverted;
        const Bitmap upright = plain ? Bitmap() : opaque(first, inverted);
        const auto* pixels = plain ? static_cast<const std::uint32_t*>(first.data) : upright.pixels.data();
        if (!CairoImaging::scaleOpaque(pixels, first.width, first.height, picture)) return kUnreadable;
        return picture;
    }
    // Otherwise the parts meet on a canvas at the densest output's scale, which is then cut and scaled.
    double scale = 1;
    // With one output of 1920 pixels for 1920 logical and another of 2560 for 1280, the scales are
    // 1 and 2, and the canvas uses 2, so the denser output loses no detail. It starts at 1, so the
    // canvas is never coarser than logical pixels.
    for (const auto& part : parts) scale = std::max(scale, double(part->pixels->width) / part->logical.width);
    // Filled with black first: where outputs leave a gap in the layout, no part paints over it.
    Bitmap canvas(int(std::lround(whole.width * scale)), int(std::lround(whole.height * scale)), 0xFF000000u);
    for (const auto& part : parts) {
        Bitmap pixels = opaque(*part->pixels, part->yInverted);
        // A part at logical x 1920, in a whole starting at 1900 with scale 2, begins at canvas
        // column 40.
        paintScaled(pixels, 0, 0, pixels.width, pixels.height, canvas, (part->logical.x - whole.x) * scale,
                    (part->logical.y - whole.y) * scale, part->logical.width * scale, part->logical.height * scale);
    }
    if (integral && canvas.width == width && canvas.height == height) {
        makeOpaque(canvas);
        return canvas;
    }
    Bitmap picture(width, height, 0xFF000000u);
    // Cuts the exact rectangle out of the rounded one: area.x 10.5 in a whole starting at 10, at
    // scale 2, begins at canvas column 1.
    paintScaled(canvas, (area.x - whole.x) * scale, (area.y - whole.y) * scale, area.width * scale,
                area.height * scale, picture, 0, 0, width, height);
    makeOpaque(picture);
    return picture;
}

namespace {

// The compositor dictates format, size and stride, and a copy into a buffer that differs is a
// protocol error. The part that brings awaitingBuffers to 0 sends the copies for all, so our
// windows need to leave the screen only once. After finish() nothing here may touch the grab,
// which may be gone.
void frameBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
                 std::uint32_t height, std::uint32_t stride) {
    auto* part = static_cast<WaylandScreenCapture::Grab::Part*>(data);
    auto* grab = part->grab;
    part->pixels = bufferFor(*grab->buffers, grab->shm, format, int(width), int(height), int(stride));
    if (!part->pixels) {
        grab->failed = true;
        return grab->finish();
    }
    if (--grab->awaitingBuffers == 0 && grab->buffersReady) std::exchange(grab->buffersReady, nullptr)();
}

const zwlr_screencopy_frame_v1_listener kFrameListener{
    frameBuffer,
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
        static_cast<WaylandScreenCapture::Grab::Part*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
        auto* grab = static_cast<WaylandScreenCapture::Grab::Part*>(data)->grab;
        if (--grab->pending == 0) grab->finish();
    },
    [](void* data, zwlr_screencopy_frame_v1*) {
        auto* grab = static_cast<WaylandScreenCapture::Grab::Part*>(data)->grab;
        // One lost part spoils the picture, so the grab ends without waiting for the others.
        grab->failed = true;
        grab->finish();
    }};

}  // namespace

WaylandScreenCapture::WaylandScreenCapture(MainLoop& mainLoop, const LayerShellPlacement* placement)
    : mainLoop_(mainLoop), placement_(placement) {}

// Running captures are cancelled first: their closures point at this object and keep their grabs
// alive, and their frames should go before the manager that made them.
WaylandScreenCapture::~WaylandScreenCapture() {
    for (const auto& grab : grabs_) {
        if (auto alive = grab.lock()) alive->cancel();
    }
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (queue_) wl_event_queue_destroy(queue_);
}

std::int64_t WaylandScreenCapture::processIdentifier() const { return getpid(); }

// A grab that is gone or has finished no longer counts, even if its weak reference still stands in
// grabs_.
bool WaylandScreenCapture::copying() const {
    return std::ranges::any_of(grabs_, [](const std::weak_ptr<Grab>& each) {
        const auto grab = each.lock();
        return grab && !grab->finishedOnce;
    });
}

void WaylandScreenCapture::whenCopied(std::function<void()> then) {
    if (!copying()) return then();
    afterCopies_.push_back(std::move(then));
}

// With two captures under way, the first to finish still finds the other copying and leaves the
// waiting callbacks to it. The list is emptied before they run, so a callback may add to it.
void WaylandScreenCapture::copied() {
    if (copying()) return;
    for (auto& then : std::exchange(afterCopies_, {})) then();
}

// The window's address serves as its ID, both in the content listed and in the windows a request
// excludes. It means something only while that window lives.
std::uint64_t WaylandScreenCapture::windowID(const void* gdkWindow) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(gdkWindow));
}

void WaylandScreenCapture::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                  std::uint32_t) {
    auto* self = static_cast<WaylandScreenCapture*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !self->screencopy_) {
        // Bound at version 1, whose frames send just the four events kFrameListener handles; later
        // versions send more, and libwayland aborts on an event without a handler.
        self->screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    } else if (std::strcmp(interface, "org_kde_plasma_shell") == 0) {
        self->kwin_ = true;
    }
}

bool WaylandScreenCapture::bindGlobals() {
    // The globals are looked for once, and the outcome stands for this object's life. Only a
    // missing Wayland display leaves bound_ false, so that a later call tries again.
    if (bound_) return (screencopy_ && shm_) || kwin_;
    GdkDisplay* gdk = waylandDisplay();
    if (!gdk) return false;
    bound_ = true;
    display_ = gdk_wayland_display_get_wl_display(gdk);
    // A queue of its own, so that binding does not dispatch GTK's events.
    queue_ = wl_display_create_queue(display_);
    // The wrapper gives the registry its queue from birth without moving the wl_display that GTK
    // shares. What is bound from the registry inherits that queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener{&WaylandScreenCapture::global,
                                               [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    // Blocks until the compositor has announced its globals, so the members that global() sets are
    // settled on return.
    wl_display_roundtrip_queue(display_, queue_);
    // Known by a global only KWin offers, not by asking KWin over D-Bus: this runs on the main loop.
    kwin_ = kwin_ && !screencopy_;
    return (screencopy_ && shm_) || kwin_;
}

std::variant<ShareableContent, PlatformError> WaylandScreenCapture::currentContent() {
    GdkDisplay* gdk = waylandDisplay();
    if (!gdk) return kNoWayland;
    ShareableContent content;
    for (int i = 0; i < gdk_display_get_n_monitors(gdk); ++i) {
        GdkRectangle geometry;
        gdk_monitor_get_geometry(gdk_display_get_monitor(gdk, i), &geometry);
        // A display's ID is its index among GDK's monitors, which startGrab() turns back into a
        // monitor; it can name another one after the monitors change.
        content.displays.push_back({static_cast<std::uint32_t>(i), double(geometry.width), double(geometry.height)});
    }
    for (GdkWindow* window : ownVisibleWindows()) content.windows.push_back({windowID(window), processIdentifier()});
    return content;
}

void WaylandScreenCapture::shareableContent(ContentCompletion done) {
    // The content is read now but delivered through the main loop, and an error takes the same
    // way.
    mainLoop_.post([content = currentContent(), done = std::move(done)] { done(content); });
}

// Checks the request and asks for the frames, but copies nothing on the screencopy path: the
// caller sets buffersReady and finished on the returned grab before any event is dispatched. A
// null queue means the default one, which GTK dispatches.
std::variant<std::shared_ptr<WaylandScreenCapture::Grab>, PlatformError> WaylandScreenCapture::startGrab(
    const ScreenshotRequest& request, wl_event_queue* queue) {
    GdkDisplay* gdk = waylandDisplay();
    if (!gdk) return kNoWayland;
    if (!bindGlobals()) return kNoScreencopy;
    if (int(request.displayID) >= gdk_display_get_n_monitors(gdk)) return kNoMonitor;
    if (request.width <= 0 || request.height <= 0 || request.sourceRect.width <= 0 ||
        request.sourceRect.height <= 0) {
        return kUnreadable;
    }
    GdkRectangle monitor;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk, int(request.displayID)), &monitor);
    auto grab = std::make_shared<Grab>();
    grab->shm = shm_;
    grab->buffers = &buffers_;
    grab->area = {monitor.x + request.sourceRect.x, monitor.y + request.sourceRect.y, request.sourceRect.width,
                  request.sourceRect.height};
    // Rounded outward so that nothing asked for is lost: x 10.5 with width 20 ends at 30.5, giving
    // left 10, right 31 and a width of 21.
    const int left = int(std::floor(grab->area.x)), top = int(std::floor(grab->area.y));
    grab->whole = {left, top, int(std::ceil(grab->area.x + grab->area.width)) - left,
                   int(std::ceil(grab->area.y + grab->area.height)) - top};
    grab->width = request.width;
    grab->height = request.height;
    // A queue of its own is a caller that waits for the pixels.
    if (kwin_) return startKWinGrab(grab, queue != nullptr);
    for (int i = 0; i < gdk_display_get_n_monitors(gdk); ++i) {
        GdkMonitor* each = gdk_display_get_monitor(gdk, i);
        GdkRectangle geometry, crossed;
        gdk_monitor_get_geometry(each, &geometry);
        wl_output* output = gdk_wayland_monitor_get_wl_output(each);
        if (!output || !gdk_rectangle_intersect(&geometry, &grab->whole, &crossed)) continue;
        auto part = std::make_unique<Grab::Part>();
        part->grab = grab.get();
        part->logical = crossed;
        // The region is relative to its output: layout x 2000 on an output at 1920 is asked for as
        // 80. The first 0 leaves the pointer out of the picture.
        part->frame = zwlr_screencopy_manager_v1_capture_output_region(
            screencopy_, 0, output, crossed.x - geometry.x, crossed.y - geometry.y, crossed.width, crossed.height);
        // The frame inherits queue_ from the manager, and GTK's loop does not dispatch that queue;
        // without this line captureImage() would wait for events that never come.
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(part->frame), queue);
        zwlr_screencopy_frame_v1_add_listener(part->frame, &kFrameListener, part.get());
        grab->parts.push_back(std::move(part));
    }
    if (grab->parts.empty()) return kNoMonitor;
    grab->pending = grab->awaitingBuffers = int(grab->parts.size());
    wl_display_flush(display_);
    // The references are weak, so the list finds running grabs without prolonging them; the dead
    // ones are swept out as each new grab joins.
    std::erase_if(grabs_, [](const std::weak_ptr<Grab>& each) { return each.expired(); });
    grabs_.push_back(grab);
    return grab;
}

// KWin composes the outputs itself: one part covers the whole rectangle, and no buffers are awaited.
std::shared_ptr<WaylandScreenCapture::Grab> WaylandScreenCapture::startKWinGrab(std::shared_ptr<Grab> grab,
                                                                               bool waiting) {
    auto part = std::make_unique<Grab::Part>();
    part->grab = grab.get();
    part->logical = grab->whole;
    Grab::Part* filled = part.get();
    grab->parts.push_back(std::move(part));
    grab->pending = 1;
    const GdkRectangle whole = grab->whole;
    // The pixels are fetched within this call, so the grab returns already finished and grab()
    // skips its loop.
    if (waiting) {
        filled->take(KWinScreenShot::captureNow(whole.x, whole.y, whole.width, whole.height));
        grab->pending = 0;
        grab->finishedOnce = true;
        return grab;
    }
    // Weak because the grab stores this closure itself; a strong reference would keep it alive for
    // good.
    std::weak_ptr<Grab> weak = grab;
    grab->kwinCopy = [weak, filled, whole] {
        // Our hidden windows must be gone before KWin, asked on another connection, takes its picture.
        if (GdkDisplay* gdk = waylandDisplay()) gdk_display_flush(gdk);
        KWinScreenShot::capture(whole.x, whole.y, whole.width, whole.height,
                                [weak, filled](KWinScreenShot::Result result) {
                                    auto alive = weak.lock();
                                    // KWin may answer after the grab has gone or been cancelled.
                                    // Then `filled` points at a destroyed part, so this check must
                                    // come before its use.
                                    if (!alive || alive->parts.empty()) return;
                                    filled->take(std::move(result));
                                    alive->finish();
                                });
    };
    std::erase_if(grabs_, [](const std::weak_ptr<Grab>& each) { return each.expired(); });
    grabs_.push_back(grab);
    return grab;
}

std::variant<Bitmap, PlatformError> WaylandScreenCapture::grab(const ScreenshotRequest& request) {
    // queue_ is read as an argument before startGrab() runs, and on the first call it would still
    // be null.
    bindGlobals();  // for the queue of its own
    auto started = startGrab(request, queue_);
    if (auto* error = std::get_if<PlatformError>(&started)) return *error;
    auto grab = std::get<std::shared_ptr<Grab>>(started);
    Grab* parts = grab.get();
    grab->buffersReady = [parts] { parts->copy(); };
    bool finished = grab->finishedOnce;
    grab->finished = [&finished] { finished = true; };
    // Only queue_ is dispatched, so no GTK handler runs while the caller waits. A negative result
    // means the connection has failed and no event will follow.
    while (!finished) {
        if (wl_display_dispatch_queue(display_, queue_) < 0) return kUnreadable;
    }
    return grab->compose();
}

void WaylandScreenCapture::captureImage(const ScreenshotRequest& request, std::function<void()> taken,
                                        ImageCompletion done) {
    auto started = startGrab(request, nullptr);
    if (auto* error = std::get_if<PlatformError>(&started)) {
        // Posted, so that a refused request does not call done from inside this call.
        mainLoop_.post([error = *error, done = std::move(done)] { done(error); });
        return;
    }
    auto grab = std::get<std::shared_ptr<Grab>>(started);
    // Chosen and frozen before any event arrives, and shared by both closures: the windows return
    // when the last of them lets go.
    auto inTheWay = std::make_shared<WindowsInTheWay>(request.excludedWindowIDs, grab->area, placement_);
    // buffersReady is stored in the grab, so it gets a plain pointer; finished below holds a real
    // reference on purpose, as nothing else keeps the grab alive.
    Grab* parts = grab.get();
    grab->buffersReady = [this, parts, inTheWay] {
        // The compositor handles requests in order, so unmapping before the copies keeps our
        // windows out of them. Waiting for the buffers first shortens the time they are away.
        inTheWay->hide();
        parts->copy();
        wl_display_flush(display_);
    };
    // GTK's main loop delivers the frames' events; the grab lives until the last one.
    grab->finished = [this, grab, inTheWay, taken = std::move(taken), done = std::move(done)]() mutable {
        // finish() has already marked this grab as done, so copied() does not count it among those
        // still copying.
        copied();
        auto image = grab->compose();
        // Destroys the frames and returns the buffers to the pool, now that the picture is
        // composed. buffersReady is cleared too, because after an early failure it still holds the
        // windows, and the reset below would not bring them back.
        grab->parts.clear();
        grab->buffersReady = nullptr;
        inTheWay.reset();
        // Our windows are mapped again before either callback runs. taken is for success only,
        // while done gets the picture or the error.
        if (std::holds_alternative<Bitmap>(image)) taken();
        done(std::move(image));
    };
    // KWin awaits no buffers: its copy goes at once.
    if (grab->awaitingBuffers == 0) std::exchange(grab->buffersReady, nullptr)();
}

}  // namespace orbel
