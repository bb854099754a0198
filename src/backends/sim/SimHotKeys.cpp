/*
 * Simulates hot keys: press() looks up a registered combination and passes its id to deliver(),
 * which asks the installed handlers. Handlers and registrations share one counter, so their
 * numbers never coincide.
 */
#include "backends/sim/SimHotKeys.h"

namespace orbel {

std::optional<HotKeyHandlerRef> SimHotKeys::installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    if (refuseHandlers_) return std::nullopt;
    handlers_[next_] = std::move(handler);
    return next_++;
}

void SimHotKeys::removeHandler(HotKeyHandlerRef handler) { handlers_.erase(handler); }

std::optional<HotKeyRef> SimHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    // Checked only on registration; a combination held elsewhere afterwards keeps its existing
    // registration.
    if (heldElsewhere_.contains({keyCode, modifiers})) return std::nullopt;
    for (const auto& [ref, registration] : registered_) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) return std::nullopt;
    }
    registered_[next_] = {keyCode, modifiers, id};
    return next_++;
}

void SimHotKeys::unregisterHotKey(HotKeyRef hotKey) { registered_.erase(hotKey); }

bool SimHotKeys::press(int keyCode, std::uint32_t modifiers) {
    for (const auto& [ref, registration] : registered_) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            // The loop ends right after delivery, so a handler may unregister this key. The answer
            // is true even if no handler handled it.
            deliver(HotKeyPress{registration.id});
            return true;
        }
    }
    return false;
}

HotKeyAnswer SimHotKeys::deliver(const HotKeyPress& press) {
    // Walks a copy, so handlers may install or remove others meanwhile.
    auto handlers = handlers_;
    // Numbers rise, so the newest handler is asked first: with 1 and 2 installed, 1 hears the
    // press only if 2 does not handle it.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second(press) == HotKeyAnswer::handled) return HotKeyAnswer::handled;
    }
    return HotKeyAnswer::notHandled;
}

std::vector<SimHotKeys::Registration> SimHotKeys::registered() const {
    std::vector<Registration> list;
    for (const auto& [ref, registration] : registered_) list.push_back(registration);
    return list;
}

}  // namespace orbel
