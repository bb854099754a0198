#include "backends/gnome/ShellEventMonitors.h"

#include "backends/gtk/GdkKeys.h"

#include <gtk/gtk.h>

namespace orbel {

namespace {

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

ShellEventMonitors::ShellEventMonitors(ShellExtension& extension) : extension_(extension) {
    extension_.onGestureBegan = [this](Point) { deliverGlobal({EventType::flagsChanged, 0, Modifier::option}); };
    extension_.onGesturePoint = [this](Point) { deliverGlobal({EventType::mouseMoved, 0, Modifier::option}); };
    extension_.onGestureEnded = [this](Point) { deliverGlobal({EventType::flagsChanged, 0, 0}); };
    // Which key or button it was does not matter: any of them cancels the held gesture.
    extension_.onGestureCancelled = [this] { deliverGlobal({EventType::keyDown, -1, Modifier::option}); };
    extension_.onAnswersChanged = [this] {
        if (extension_.answers()) extension_.setCircling(!global_.empty());
    };
}

ShellEventMonitors::~ShellEventMonitors() {
    extension_.onGestureBegan = extension_.onGesturePoint = extension_.onGestureEnded = nullptr;
    extension_.onGestureCancelled = extension_.onAnswersChanged = nullptr;
    if (!global_.empty()) extension_.setCircling(false);
    if (watchingOwnWindows_)
        gdk_event_handler_set(+[](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
}

std::optional<MonitorToken> ShellEventMonitors::addGlobalMonitor(EventMask mask,
                                                                 std::function<void(const InputEvent&)> handler) {
    if (global_.empty()) extension_.setCircling(true);
    global_[next_] = {mask, std::move(handler)};
    return next_++;
}

std::optional<MonitorToken> ShellEventMonitors::addLocalMonitor(EventMask mask,
                                                                std::function<bool(const InputEvent&)> handler) {
    if (!gdk_display_get_default()) return std::nullopt;
    watchOwnWindows();
    local_[next_] = {mask, std::move(handler)};
    return next_++;
}

void ShellEventMonitors::removeMonitor(MonitorToken token) {
    const bool wasGlobal = global_.erase(token) > 0;
    local_.erase(token);
    if (wasGlobal && global_.empty()) extension_.setCircling(false);
}

void ShellEventMonitors::deliverGlobal(const InputEvent& event) {
    auto monitors = global_;  // a handler may remove monitors
    for (auto& [token, entry] : monitors) {
        if (entry.first & maskFor(event.type)) entry.second(event);
    }
}

bool ShellEventMonitors::deliverLocal(const InputEvent& event) {
    auto monitors = local_;
    for (auto& [token, entry] : monitors) {
        if ((entry.first & maskFor(event.type)) && entry.second(event)) return true;
    }
    return false;
}

void ShellEventMonitors::watchOwnWindows() {
    if (watchingOwnWindows_) return;
    watchingOwnWindows_ = true;
    gdk_event_handler_set(
        +[](GdkEvent* event, gpointer data) {
            const auto own = ownEventFrom(event);
            if (own && static_cast<ShellEventMonitors*>(data)->deliverLocal(*own)) return;
            gtk_main_do_event(event);
        },
        this, nullptr);
}

}  // namespace orbel
