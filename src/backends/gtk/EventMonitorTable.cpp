/*
 * Keeps two sets of monitors, each a handler with the mask of events it wants, and hands events to
 * them in the order they were added. Global handlers only listen, while a local one can stop an
 * event by returning true. GDK's events on our own windows are first turned into the core's form,
 * and kinds with no counterpart yield nothing.
 */
#include "backends/gtk/EventMonitorTable.h"

#include "backends/gtk/GdkKeys.h"

#include <gtk/gtk.h>

namespace orbel {

MonitorToken EventMonitorTable::addGlobal(EventMask mask, std::function<void(const InputEvent&)> handler) {
    // Both maps draw tokens from the one counter, so a token is in one map at most and remove()
    // can try both.
    global_[next_] = {mask, std::move(handler)};
    return next_++;
}

MonitorToken EventMonitorTable::addLocal(EventMask mask, std::function<bool(const InputEvent&)> handler) {
    local_[next_] = {mask, std::move(handler)};
    return next_++;
}

bool EventMonitorTable::remove(MonitorToken token) {
    local_.erase(token);
    return global_.erase(token) > 0;
}

void EventMonitorTable::deliverGlobal(const InputEvent& event) const {
    // Erasing from the live map would invalidate the loop's position. Working on a copy also means
    // that a monitor removed during delivery still hears this event.
    auto monitors = global_;  // a handler may remove monitors
    for (auto& [token, entry] : monitors) {
        if (entry.first & maskFor(event.type)) entry.second(event);
    }
}

bool EventMonitorTable::deliverLocal(const InputEvent& event) const {
    auto monitors = local_;
    for (auto& [token, entry] : monitors) {
        // The mask is tested first, so a handler never sees a kind it did not ask for. The first
        // to consume the event ends the loop, and later monitors do not hear of it.
        if ((entry.first & maskFor(event.type)) && entry.second(event)) return true;
    }
    return false;
}

std::optional<InputEvent> EventMonitorTable::fromOwnWindow(const GdkEvent* event) {
    switch (event->type) {
        case GDK_KEY_PRESS:
            // A key the core has no name for is still a key press; it goes out with code -1.
            return InputEvent{EventType::keyDown, GdkKeys::keyCodeFor(event->key.keyval).value_or(-1),
                              GdkKeys::modifierFlagsFor(event->key.state)};
        // Every button but the secondary one counts as left, the middle one included.
        case GDK_BUTTON_PRESS:
            return InputEvent{event->button.button == GDK_BUTTON_SECONDARY ? EventType::rightMouseDown
                                                                             : EventType::leftMouseDown,
                              0, GdkKeys::modifierFlagsFor(event->button.state)};
        case GDK_MOTION_NOTIFY:
            return InputEvent{EventType::mouseMoved, 0, GdkKeys::modifierFlagsFor(event->motion.state)};
        // A pointer that jumps onto a window arrives with an enter alone, and stands at a new place all the same.
        case GDK_ENTER_NOTIFY:
            return InputEvent{EventType::mouseMoved, 0, GdkKeys::modifierFlagsFor(event->crossing.state)};
        default: return std::nullopt;
    }
}

}  // namespace orbel
