#include "backends/x11/XRecordEventSource.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>

namespace orbel {

struct XRecordEventSource::State {
    Display* control = nullptr;  // GDK's connection
    Display* data = nullptr;     // the recording's own connection, which does nothing else
    XRecordContext context = 0;
    guint watch = 0;
    std::function<void(const Recorded&)> deliver;
};

namespace {

void onRecorded(XPointer closure, XRecordInterceptData* data) {
    auto* state = reinterpret_cast<XRecordEventSource::State*>(closure);
    if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
        const auto* raw = reinterpret_cast<const xEvent*>(data->data);
        XRecordEventSource::Recorded recorded;
        recorded.event.type = raw->u.u.type & 0x7f;
        recorded.event.detail = raw->u.u.detail;
        recorded.event.state = raw->u.keyButtonPointer.state;
        if (recorded.event.type == KeyPress || recorded.event.type == KeyRelease) {
            recorded.event.keysym = XkbKeycodeToKeysym(state->control, static_cast<::KeyCode>(raw->u.u.detail), 0, 0);
        }
        recorded.rootX = raw->u.keyButtonPointer.rootX;
        recorded.rootY = raw->u.keyButtonPointer.rootY;
        state->deliver(recorded);
    }
    XRecordFreeData(data);
}

gboolean onReadable(gint, GIOCondition, gpointer closure) {
    XRecordProcessReplies(static_cast<XRecordEventSource::State*>(closure)->data);
    return G_SOURCE_CONTINUE;
}

}  // namespace

std::unique_ptr<XRecordEventSource> XRecordEventSource::start(std::function<void(const Recorded&)> deliver) {
    GdkDisplay* gdk = gdk_display_get_default();
    if (!gdk || !GDK_IS_X11_DISPLAY(gdk)) return nullptr;
    auto state = std::make_unique<State>();
    state->control = gdk_x11_display_get_xdisplay(gdk);
    state->deliver = std::move(deliver);
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(state->control, &major, &minor)) return nullptr;

    XRecordRange* range = XRecordAllocRange();
    if (!range) return nullptr;
    range->device_events.first = KeyPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    state->context = XRecordCreateContext(state->control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!state->context) return nullptr;
    XSync(state->control, False);

    state->data = XOpenDisplay(DisplayString(state->control));
    if (!state->data ||
        !XRecordEnableContextAsync(state->data, state->context, onRecorded, reinterpret_cast<XPointer>(state.get()))) {
        if (state->data) XCloseDisplay(state->data);
        XRecordFreeContext(state->control, state->context);
        return nullptr;
    }
    state->watch = g_unix_fd_add(ConnectionNumber(state->data), G_IO_IN, onReadable, state.get());
    return std::unique_ptr<XRecordEventSource>(new XRecordEventSource(std::move(state)));
}

XRecordEventSource::XRecordEventSource(std::unique_ptr<State> state) : state_(std::move(state)) {}

XRecordEventSource::~XRecordEventSource() {
    g_source_remove(state_->watch);
    XRecordDisableContext(state_->control, state_->context);
    XRecordFreeContext(state_->control, state_->context);
    XSync(state_->control, False);
    XCloseDisplay(state_->data);
}

}  // namespace orbel
