#include "backends/wayland/WaylandEventMonitors.h"

#include "backends/gtk/GdkKeys.h"

#include <gtk/gtk.h>

namespace orbel {

namespace {

// The bindings of Alt alone: without --no-repeat the press would repeat while held.
constexpr std::pair<const char*, const char*> kAltBindings[] = {
    {"--no-repeat Alt_L", "alt-left-press"},
    {"--release Alt_L", "alt-left-release"},
    {"--no-repeat Alt_R", "alt-right-press"},
    {"--release Alt_R", "alt-right-release"},
};

std::optional<InputEvent> ownEventFrom(const GdkEvent* event) {
    switch (event->type) {
        case GDK_KEY_PRESS:
            return InputEvent{EventType::keyDown, GdkKeys::keyCodeFor(event->key.keyval).value_or(-1),
                              GdkKeys::modifierFlagsFor(event->key.state)};
        case GDK_BUTTON_PRESS:
            return InputEvent{event->button.button == GDK_BUTTON_SECONDARY ? EventType::rightMouseDown
                                                                             : EventType::leftMouseDown,
                              0, GdkKeys::modifierFlagsFor(event->button.state)};
        case GDK_MOTION_NOTIFY:
            return InputEvent{EventType::mouseMoved, 0, GdkKeys::modifierFlagsFor(event->motion.state)};
        default: return std::nullopt;
    }
}

}  // namespace

WaylandEventMonitors::WaylandEventMonitors(Application& application, SwaySession& sway,
                                           LayerShellPlacement& placement)
    : sway_(sway), overlays_(placement, [this](const InputEvent& event) { deliverGlobal(event); }) {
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
    if (watchingOwnWindows_)
        gdk_event_handler_set(+[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

bool WaylandEventMonitors::gestureSourceAnswers() {
    return LayerShellPlacement::supported() && (actionArrived_ || sway_.answers());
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
    global_[next_] = {mask, std::move(handler)};
    startListening();
    return next_++;
}

std::optional<MonitorToken> WaylandEventMonitors::addLocalMonitor(EventMask mask,
                                                                  std::function<bool(const InputEvent&)> handler) {
    if (!gdk_display_get_default()) return std::nullopt;
    watchOwnWindows();
    local_[next_] = {mask, std::move(handler)};
    return next_++;
}

void WaylandEventMonitors::removeMonitor(MonitorToken token) {
    global_.erase(token);
    local_.erase(token);
    if (global_.empty()) stopListening();
}

void WaylandEventMonitors::setHeldGestureWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    if (!listening_) return;
    if (wanted) {
        bindAlt();
    } else {
        unbindAlt();
        end();
    }
}

void WaylandEventMonitors::bindAlt() {
    SwayBindings* bindings = sway_.bindings();
    if (!bindings) return;
    for (const auto& [binding, name] : kAltBindings) {
        const bool press = std::string_view(binding).starts_with("--no-repeat");
        bindings->add(binding, name, [this, press] { press ? begin() : end(); });
    }
}

void WaylandEventMonitors::unbindAlt() {
    if (SwayBindings* bindings = sway_.bindings()) {
        for (const auto& [binding, name] : kAltBindings) bindings->remove(name);
    }
}

void WaylandEventMonitors::startListening() {
    overlays_.show();
    if (listening_) return;
    listening_ = true;
    if (wanted_) bindAlt();
}

// Quitting or no longer monitoring: Alt is the user's again, and the overlays go.
void WaylandEventMonitors::stopListening() {
    if (!listening_) return;
    listening_ = false;
    unbindAlt();
    overlays_.hide();
}

void WaylandEventMonitors::begin() {
    if (global_.empty() || !wanted_ || overlays_.holding()) return;
    overlays_.begin([this] { deliverGlobal(InputEvent{EventType::flagsChanged, 0, Modifier::option}); });
}

void WaylandEventMonitors::end() { overlays_.end(0); }

void WaylandEventMonitors::deliverGlobal(const InputEvent& event) {
    auto monitors = global_;  // a handler may remove monitors
    for (auto& [token, entry] : monitors) {
        if (entry.first & maskFor(event.type)) entry.second(event);
    }
}

bool WaylandEventMonitors::deliverLocal(const InputEvent& event) {
    auto monitors = local_;
    for (auto& [token, entry] : monitors) {
        if ((entry.first & maskFor(event.type)) && entry.second(event)) return true;
    }
    return false;
}

void WaylandEventMonitors::watchOwnWindows() {
    if (watchingOwnWindows_) return;
    watchingOwnWindows_ = true;
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer data) {
            auto* self = static_cast<WaylandEventMonitors*>(data);
            // The overlays stand for everyone else's windows: theirs are the global monitors' events.
            if (!self->overlays_.isOverlay(event->any.window)) {
                const auto own = ownEventFrom(event);
                if (own && self->deliverLocal(*own)) return;
            }
            gtk_main_do_event(event);
        },
        this, nullptr);
}

}  // namespace orbel
