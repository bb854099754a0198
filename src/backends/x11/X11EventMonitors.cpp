/*
 * Feeds input to global and local monitors from two sources. XRecord's events go through
 * onRecorded(), which drops those aimed at this process's windows; GDK's events go through the
 * handler set in watchOwnWindows(), where onOwnEvent() may swallow them before GTK. Both arrive as
 * X11DeviceEvent and are translated by the session's keyboard, so monitors get one kind of
 * InputEvent. Each source starts with the first monitor that needs it; the record ends with the
 * last global monitor, while the GDK handler stays until destruction.
 */
#include "backends/x11/X11EventMonitors.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace orbel {

namespace {

// The X core layout of GDK's modifier and button bits; GDK's own virtual bits lie above.
constexpr unsigned kCoreStateBits = 0x1fff;
constexpr GdkEventMask kMonitoredOnOwnWindows = static_cast<GdkEventMask>(
    GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);

std::optional<X11DeviceEvent> deviceEventFrom(const GdkEvent* event, Display* display) {
    X11DeviceEvent device;
    switch (event->type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
            device.type = event->type == GDK_KEY_PRESS ? KeyPress : KeyRelease;
            device.detail = event->key.hardware_keycode;
            device.state = event->key.state & kCoreStateBits;
            // Group 0, level 0 is the key's unshifted symbol, so it does not change with Shift;
            // the modifiers travel in `state`.
            device.keysym = XkbKeycodeToKeysym(display, static_cast<::KeyCode>(device.detail), 0, 0);
            return device;
        case GDK_BUTTON_PRESS:
            device.type = ButtonPress;
            device.detail = event->button.button;
            device.state = event->button.state & kCoreStateBits;
            return device;
        case GDK_MOTION_NOTIFY:
            device.type = MotionNotify;
            device.state = event->motion.state & kCoreStateBits;
            return device;
        // Other events go straight to GTK. Among them is GDK_2BUTTON_PRESS, which GDK sends in
        // addition to the plain presses of a double click.
        default:
            return std::nullopt;
    }
}

// A window that selects no motion would keep pointer moves over it from everyone: the record leaves them to
// the local monitors, and X delivers them to nobody here.
void reportMonitoredEvents(GtkWidget* widget) {
    if (!GTK_IS_WINDOW(widget)) return;
    GdkWindow* window = gtk_widget_get_window(widget);
    // Without a GdkWindow the widget is not realized yet; the hook on "realize" brings it back
    // here. The mask is joined to the existing one because gdk_window_set_events replaces it.
    if (window)
        gdk_window_set_events(window,
                              static_cast<GdkEventMask>(gdk_window_get_events(window) | kMonitoredOnOwnWindows));
}

gboolean onRealize(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count > 0) reportMonitoredEvents(GTK_WIDGET(g_value_get_object(&params[0])));
    // TRUE keeps the hook installed for the next widget.
    return TRUE;
}

}  // namespace

X11EventMonitors::X11EventMonitors(X11Session& session) : session_(session) {}

X11EventMonitors::~X11EventMonitors() {
    // GDK has one event handler for the whole process, and ours holds a pointer to this object;
    // GTK's own dispatch is put back before the object goes.
    if (watchingOwnWindows_) {
        gdk_event_handler_set(
            +[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
        g_signal_remove_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), realizeHook_);
    }
}

std::optional<MonitorToken> X11EventMonitors::addGlobalMonitor(EventMask mask,
                                                               std::function<void(const InputEvent&)> handler) {
    if (!session_.display()) return std::nullopt;
    if (!record_) {
        record_ =
            XRecordEventSource::start([this](const XRecordEventSource::Recorded& recorded) { onRecorded(recorded); });
        // record_ stays empty after a failed start, so the next call tries again.
        if (!record_) return std::nullopt;
    }
    global_[next_] = {mask, std::move(handler)};
    return next_++;
}

std::optional<MonitorToken> X11EventMonitors::addLocalMonitor(EventMask mask,
                                                              std::function<bool(const InputEvent&)> handler) {
    if (!session_.display()) return std::nullopt;
    watchOwnWindows();
    local_[next_] = {mask, std::move(handler)};
    return next_++;
}

void X11EventMonitors::removeMonitor(MonitorToken token) {
    // Both maps draw their tokens from next_, so a token is in at most one of them and the other
    // erase does nothing.
    global_.erase(token);
    local_.erase(token);
    if (global_.empty()) record_.reset();
}

void X11EventMonitors::onRecorded(const XRecordEventSource::Recorded& recorded) {
    const X11DeviceEvent& event = recorded.event;
    if (event.type == ButtonRelease || global_.empty()) return;
    const bool keyEvent = event.type == KeyPress || event.type == KeyRelease;
    // A key goes to whoever has the keyboard, wherever the pointer is; a button or motion goes to
    // what lies under the pointer.
    const bool own = keyEvent ? session_.keyTargetIsOwn() : session_.pointerTargetIsOwn(recorded.rootX, recorded.rootY);
    if (own) return;
    const auto translated = session_.keyboard().translate(event);
    if (!translated) return;
    auto monitors = global_;  // a handler may remove monitors
    for (auto& [token, entry] : monitors) {
        if (entry.first & maskFor(translated->type)) entry.second(*translated);
    }
}

bool X11EventMonitors::onOwnEvent(const X11DeviceEvent& event) {
    const auto translated = session_.keyboard().translate(event);
    if (!translated) return false;
    // A copy, so that a handler may add or remove monitors during the loop.
    auto monitors = local_;
    for (auto& [token, entry] : monitors) {
        // Monitors are asked in the order they were added; the first to return true swallows the
        // event, and the later ones do not hear of it.
        if ((entry.first & maskFor(translated->type)) && entry.second(*translated)) return true;
    }
    return false;
}

void X11EventMonitors::watchOwnWindows() {
    if (watchingOwnWindows_) return;
    watchingOwnWindows_ = true;
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer data) {
            auto* self = static_cast<X11EventMonitors*>(data);
            const auto device = deviceEventFrom(event, self->session_.display());
            if (device && self->onOwnEvent(*device)) return;
            gtk_main_do_event(event);
        },
        this, nullptr);
    // The signals of GtkWidget exist once its class has been initialized; without this,
    // g_signal_lookup could return 0 before the first widget is made.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    realizeHook_ =
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, onRealize, nullptr, nullptr);
    // Windows realized before the hook was added will not emit "realize" for it, so they are
    // handled here.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) reportMonitoredEvents(GTK_WIDGET(item->data));
    g_list_free(toplevels);
}

}  // namespace orbel
