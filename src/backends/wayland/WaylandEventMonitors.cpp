/*
 * Turns the compositor's word that the gesture is held, and GDK's events for our own windows, into
 * events for the registered monitors. The held gesture comes from source_ or from two application
 * actions; both lead to begin() and end(), which drive overlays_, and what the overlays see goes
 * to the global monitors. Local monitors are fed by a GDK event handler, installed with the first
 * of them, which passes on what they do not take. The source is held only while a global monitor
 * exists and the gesture is wanted, as listening_ and wanted_ record.
 */
#include "backends/wayland/WaylandEventMonitors.h"

#include "backends/gtk/EventMonitorTable.h"

#include <gtk/gtk.h>

namespace orbel {

WaylandEventMonitors::WaylandEventMonitors(Application& application, HeldGestureSource& source,
                                           LayerShellPlacement& placement, GestureOverlays::AfterCopies afterCopies)
    : source_(source),
      overlays_(placement, [this](const InputEvent& event) { monitors_.deliverGlobal(event); },
                std::move(afterCopies)) {
    // Noted before begin(), which ignores the call while paused or unmonitored: the action still
    // proves that the user's binding works.
    application.addAction(kBeginAction, [this] {
        actionArrived_ = true;
        begin();
    });
    application.addAction(kEndAction, [this] {
        actionArrived_ = true;
        end();
    });
}

WaylandEventMonitors::~WaylandEventMonitors() {
    stopListening();
    // GDK's handler carries this object's pointer, so GTK's plain one must take its place before
    // the object is gone.
    if (watchingOwnWindows_)
        gdk_event_handler_set(+[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

bool WaylandEventMonitors::gestureSourceAnswers() {
    return LayerShellPlacement::supported() && (actionArrived_ || source_.answers());
}

std::optional<MonitorToken> WaylandEventMonitors::addGlobalMonitor(EventMask mask,
                                                                   std::function<void(const InputEvent&)> handler) {
    if (!gdk_display_get_default()) return std::nullopt;
    // Without layer shell (GNOME) there is no surface to draw the gesture over: refused, so that the desktop's
    // permissions read as missing, rather than a gesture that silently never starts.
    if (!LayerShellPlacement::supported()) {
        if (!refusalSaid_) {
            refusalSaid_ = true;
            g_printerr("orbel: this Wayland desktop offers no layer shell, so the Alt gesture and its capture "
                       "cannot work here; the tray and sign-in do. Log in to an X11 session, or use sway, to "
                       "circle.\n");
        }
        return std::nullopt;
    }
    // Registered first: begin() ignores a source that reports while there is no global monitor.
    const MonitorToken token = monitors_.addGlobal(mask, std::move(handler));
    startListening();
    return token;
}

std::optional<MonitorToken> WaylandEventMonitors::addLocalMonitor(EventMask mask,
                                                                  std::function<bool(const InputEvent&)> handler) {
    if (!gdk_display_get_default()) return std::nullopt;
    watchOwnWindows();
    return monitors_.addLocal(mask, std::move(handler));
}

void WaylandEventMonitors::removeMonitor(MonitorToken token) {
    monitors_.remove(token);
    if (!monitors_.hasGlobal()) stopListening();
}

void WaylandEventMonitors::setHeldGestureWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    // Nobody is monitoring: the wish is only kept, and startListening() reads it later.
    if (!listening_) return;
    if (wanted) {
        hold();
    } else {
        source_.release();
        end();
    }
}

void WaylandEventMonitors::hold() {
    source_.hold([this] { begin(); }, [this] { end(); });
}

void WaylandEventMonitors::startListening() {
    overlays_.show();
    if (listening_) return;
    listening_ = true;
    if (wanted_) hold();
}

// Quitting or no longer monitoring: the keys are the user's again, and the overlays go.
void WaylandEventMonitors::stopListening() {
    if (!listening_) return;
    listening_ = false;
    source_.release();
    overlays_.hide();
}

void WaylandEventMonitors::begin() {
    if (!monitors_.hasGlobal() || !wanted_ || overlays_.holding()) return;
    overlays_.begin([this] { monitors_.deliverGlobal(InputEvent{EventType::flagsChanged, 0, Modifier::option}); });
}

void WaylandEventMonitors::end() { overlays_.end(0); }

void WaylandEventMonitors::watchOwnWindows() {
    if (watchingOwnWindows_) return;
    watchingOwnWindows_ = true;
    // GDK has one handler for the whole process, so ours replaces GTK's: whatever no local monitor
    // takes must still reach gtk_main_do_event, or our windows would stop drawing and answering.
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer data) {
            auto* self = static_cast<WaylandEventMonitors*>(data);
            // The overlays stand for everyone else's windows: theirs are the global monitors' events.
            if (!self->overlays_.isOverlay(event->any.window)) {
                const auto own = EventMonitorTable::fromOwnWindow(event);
                if (own && self->monitors_.deliverLocal(*own)) return;
            }
            gtk_main_do_event(event);
        },
        this, nullptr);
}

}  // namespace orbel
