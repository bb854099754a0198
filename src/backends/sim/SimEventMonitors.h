#pragma once

#include "platform/EventMonitors.h"

#include <map>

namespace orbel {

// Monitors that tests feed by hand: an event sent "elsewhere" goes to the global monitors, one sent to the
// application's own windows to the local ones.
class SimEventMonitors final : public EventMonitors {
public:
    std::optional<MonitorToken> addGlobalMonitor(EventMask mask,
                                                 std::function<void(const InputEvent&)> handler) override;
    std::optional<MonitorToken> addLocalMonitor(EventMask mask,
                                                std::function<bool(const InputEvent&)> handler) override;
    void removeMonitor(MonitorToken token) override;
    void setHeldGestureWanted(bool wanted) override { heldGestureWanted_ = wanted; }
    bool heldGestureWanted() const { return heldGestureWanted_; }

    // Delivers to every global monitor whose mask holds the event's type.
    void sendElsewhere(const InputEvent& event);
    // Delivers to the local monitors; answers whether one of them swallowed the event.
    bool sendToOwnWindow(const InputEvent& event);

    int globalCount() const { return static_cast<int>(global_.size()); }
    int localCount() const { return static_cast<int>(local_.size()); }
    // The platform refuses global monitors (no Accessibility).
    void refuseGlobal(bool refuse) { refuseGlobal_ = refuse; }

private:
    template <class Handler>
    struct Entry {
        EventMask mask;
        Handler handler;
    };
    std::map<MonitorToken, Entry<std::function<void(const InputEvent&)>>> global_;
    std::map<MonitorToken, Entry<std::function<bool(const InputEvent&)>>> local_;
    MonitorToken next_ = 1;
    bool refuseGlobal_ = false;
    bool heldGestureWanted_ = true;
};

}  // namespace orbel
