/*
 * Turns the shell extension's gesture callbacks into input events for global monitors, and GDK's
 * events for our own windows into events for local ones. The two paths share only the monitor
 * table. The extension is told to report when the first global monitor arrives and to stop when
 * none is left; GDK's handler is replaced at the first local monitor and stays so until
 * destruction.
 */
#include "backends/gnome/ShellEventMonitors.h"

#include "backends/gtk/EventMonitorTable.h"

#include <gtk/gtk.h>

namespace orbel {

ShellEventMonitors::ShellEventMonitors(ShellExtension& extension) : extension_(extension) {
    // The gesture is replayed as a held modifier: flags with option, moves with option, then flags
    // with none. The point itself is not passed on in the event.
    extension_.onGestureBegan = [this](Point) { monitors_.deliverGlobal({EventType::flagsChanged, 0, Modifier::option}); };
    extension_.onGesturePoint = [this](Point) { monitors_.deliverGlobal({EventType::mouseMoved, 0, Modifier::option}); };
    extension_.onGestureEnded = [this](Point) { monitors_.deliverGlobal({EventType::flagsChanged, 0, 0}); };
    // Which key or button it was does not matter: any of them cancels the held gesture.
    extension_.onGestureCancelled = [this] { monitors_.deliverGlobal({EventType::keyDown, -1, Modifier::option}); };
    // An extension that has just appeared was not there for earlier setCircling() calls, so it is
    // told the present state again.
    extension_.onAnswersChanged = [this] {
        if (extension_.answers()) extension_.setCircling(monitors_.hasGlobal());
    };
}

ShellEventMonitors::~ShellEventMonitors() {
    // These callbacks capture this, and the extension is only referred to here and may outlive
    // this object, so they are emptied first.
    extension_.onGestureBegan = extension_.onGesturePoint = extension_.onGestureEnded = nullptr;
    extension_.onGestureCancelled = extension_.onAnswersChanged = nullptr;
    if (monitors_.hasGlobal()) extension_.setCircling(false);
    // The installed handler holds a pointer to this object; GTK's plain dispatch takes its place.
    if (watchingOwnWindows_)
        gdk_event_handler_set(+[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

std::optional<MonitorToken> ShellEventMonitors::addGlobalMonitor(EventMask mask,
                                                                 std::function<void(const InputEvent&)> handler) {
    if (!monitors_.hasGlobal()) extension_.setCircling(true);
    return monitors_.addGlobal(mask, std::move(handler));
}

std::optional<MonitorToken> ShellEventMonitors::addLocalMonitor(EventMask mask,
                                                                std::function<bool(const InputEvent&)> handler) {
    // Without a display there are no window events to watch, and the caller gets no token.
    if (!gdk_display_get_default()) return std::nullopt;
    watchOwnWindows();
    return monitors_.addLocal(mask, std::move(handler));
}

void ShellEventMonitors::removeMonitor(MonitorToken token) {
    if (monitors_.remove(token) && !monitors_.hasGlobal()) extension_.setCircling(false);
}

void ShellEventMonitors::watchOwnWindows() {
    if (watchingOwnWindows_) return;
    watchingOwnWindows_ = true;
    // GDK has a single event handler, so this one must pass on to GTK whatever no local monitor
    // consumed; otherwise our windows would stop responding.
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer data) {
            const auto own = EventMonitorTable::fromOwnWindow(event);
            if (own && static_cast<ShellEventMonitors*>(data)->monitors_.deliverLocal(*own)) return;
            gtk_main_do_event(event);
        },
        this, nullptr);
}

}  // namespace orbel
