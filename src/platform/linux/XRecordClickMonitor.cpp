/*
 * Turns the server's record of button presses into handler calls. The first add() opens two
 * connections, sets up a RECORD context and has GLib watch the data connection; replies read there
 * reach the interceptor, which passes presses to pressed(), and that filters them and calls the
 * handlers. Removing the last handler destroys the Recording, which undoes the setup.
 */
#include "platform/linux/XRecordClickMonitor.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace orbel {

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

}  // namespace

struct XRecordClickMonitor::Recording {
    // Once recording is enabled, the data connection is taken up by the stream of replies, so
    // requests about the context go through control.
    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    guint source = 0;

    // Also cleans up a half-built Recording when add() gives up, hence the checks. The source goes
    // first so that GLib does not poll a closed connection, and the context is disabled and freed
    // while control is still open.
    ~Recording() {
        if (source) g_source_remove(source);
        if (context) {
            XRecordDisableContext(control, context);
            XRecordFreeContext(control, context);
            XSync(control, False);
        }
        if (data) XCloseDisplay(data);
        if (control) XCloseDisplay(control);
    }
};

XRecordClickMonitor::XRecordClickMonitor() = default;

// Defined here because unique_ptr needs the complete Recording to delete it.
XRecordClickMonitor::~XRecordClickMonitor() = default;

std::optional<std::uint64_t> XRecordClickMonitor::add(std::function<void()> handler) {
    if (!recording_) {
        GdkDisplay* gdk = gdk_display_get_default();
        if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return std::nullopt;
        auto recording = std::make_unique<Recording>();
        const char* name = gdk_display_get_name(gdk);
        recording->control = XOpenDisplay(name);
        recording->data = XOpenDisplay(name);
        int major = 0, minor = 0;
        if (!recording->control || !recording->data || !XRecordQueryVersion(recording->control, &major, &minor)) {
            return std::nullopt;
        }
        XRecordRange* range = XRecordAllocRange();
        if (!range) return std::nullopt;
        range->device_events.first = ButtonPress;
        range->device_events.last = ButtonPress;
        XRecordClientSpec clients = XRecordAllClients;
        recording->context = XRecordCreateContext(recording->control, 0, &clients, 1, &range, 1);
        XFree(range);
        if (!recording->context) return std::nullopt;
        // The context must exist on the server before the other connection names it below.
        XSync(recording->control, False);
        auto interceptor = [](XPointer self, XRecordInterceptData* intercepted) {
            // Start and end notices of the stream come with other categories and carry no event.
            if (intercepted->category == XRecordFromServer && intercepted->data) {
                const auto* event = reinterpret_cast<const xEvent*>(intercepted->data);
                if (event->u.u.type == ButtonPress) {
                    reinterpret_cast<XRecordClickMonitor*>(self)->pressed(event->u.u.detail);
                }
            }
            XRecordFreeData(intercepted);
        };
        if (!XRecordEnableContextAsync(recording->data, recording->context, interceptor,
                                       reinterpret_cast<XPointer>(this))) {
            return std::nullopt;
        }
        recording->source = g_unix_fd_add(
            ConnectionNumber(recording->data), G_IO_IN,
            [](gint, GIOCondition, gpointer display) -> gboolean {
                XRecordProcessReplies(static_cast<Display*>(display));
                return G_SOURCE_CONTINUE;
            },
            recording->data);
        recording_ = std::move(recording);
    }
    handlers_[next_] = std::move(handler);
    return next_++;
}

void XRecordClickMonitor::remove(std::uint64_t handle) {
    handlers_.erase(handle);
    if (handlers_.empty()) recording_.reset();
}

void XRecordClickMonitor::pressed(int button) {
    // Wheel steps arrive as presses of buttons 4 and 5, and are dropped here.
    if (button != kLeftButton && button != kRightButton) return;
    GdkDisplay* gdk = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk));
    // GDK knows only this application's windows: a press over one of them is not a click elsewhere.
    if (gdk_device_get_window_at_position(pointer, nullptr, nullptr)) return;
    auto handlers = handlers_;  // a handler may remove itself
    for (auto& [handle, handler] : handlers) handler();
}

}  // namespace orbel
