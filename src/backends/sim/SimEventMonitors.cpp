/*
 * Keeps global and local monitors in two maps and delivers a test's events to those whose mask
 * fits, in the order they were added. Both maps draw tokens from one counter, so a token names one
 * monitor at most and removeMonitor() can try both.
 */
#include "backends/sim/SimEventMonitors.h"

namespace orbel {

std::optional<MonitorToken> SimEventMonitors::addGlobalMonitor(EventMask mask,
                                                               std::function<void(const InputEvent&)> handler) {
    if (refuseGlobal_) return std::nullopt;
    global_[next_] = {mask, std::move(handler)};
    return next_++;
}

std::optional<MonitorToken> SimEventMonitors::addLocalMonitor(EventMask mask,
                                                              std::function<bool(const InputEvent&)> handler) {
    local_[next_] = {mask, std::move(handler)};
    return next_++;
}

void SimEventMonitors::removeMonitor(MonitorToken token) {
    global_.erase(token);
    local_.erase(token);
}

void SimEventMonitors::sendElsewhere(const InputEvent& event) {
    auto monitors = global_;  // a handler may remove monitors
    for (auto& [token, entry] : monitors) {
        if (entry.mask & maskFor(event.type)) entry.handler(event);
    }
}

bool SimEventMonitors::sendToOwnWindow(const InputEvent& event) {
    // Copied as in sendElsewhere(): a monitor removed during delivery may still hear this event.
    auto monitors = local_;
    for (auto& [token, entry] : monitors) {
        // The first handler to answer true swallows the event, and later monitors do not hear it.
        if ((entry.mask & maskFor(event.type)) && entry.handler(event)) return true;
    }
    return false;
}

}  // namespace orbel
