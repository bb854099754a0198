/*
 * Plays the system's side of a key tap. A typed event reaches a callback only through a source on
 * the loop whose port still exists and is enabled.
 */
#include "backends/sim/SimKeyboardEventTap.h"

#include <algorithm>

namespace orbel {

std::optional<KeyTapPort> SimKeyboardEventTap::createKeyDownTap(std::function<TapAnswer(const TapEvent&)> callback) {
    if (refuse_) return std::nullopt;
    ports_[next_] = {std::move(callback), false};
    // Ports and sources draw from one counter, so their numbers never coincide.
    return next_++;
}

KeyTapSource SimKeyboardEventTap::addToMainLoop(KeyTapPort port) {
    sources_[next_] = port;
    return next_++;
}

void SimKeyboardEventTap::setEnabled(KeyTapPort port, bool enabled) {
    if (auto found = ports_.find(port); found != ports_.end()) found->second.enabled = enabled;
}

TapAnswer SimKeyboardEventTap::type(const TapEvent& event) {
    for (const auto& [source, port] : sources_) {
        // release() leaves the source behind, so a source may name a port that is gone.
        auto found = ports_.find(port);
        if (found != ports_.end() && found->second.enabled) {
            // The copy stays alive even if the callback releases its own port.
            auto callback = found->second.callback;
            return callback(event);
        }
    }
    return TapAnswer::pass;
}

void SimKeyboardEventTap::disableBySystem(TapEventType reason) {
    for (auto& [port, entry] : ports_) {
        if (!entry.enabled) continue;
        // Switched off before the callback runs, so a callback that enables the tap again has the
        // last word.
        entry.enabled = false;
        auto callback = entry.callback;
        callback(TapEvent{reason, 0, 0});
    }
}

bool SimKeyboardEventTap::anyEnabled() const {
    return std::any_of(ports_.begin(), ports_.end(), [](const auto& entry) { return entry.second.enabled; });
}

}  // namespace orbel
