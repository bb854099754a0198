#pragma once

#include "platform/EventMonitors.h"

#include <functional>
#include <map>
#include <optional>

typedef union _GdkEvent GdkEvent;

namespace orbel {

// The monitors a display server's event source hands its events to: global ones hear everything the source
// reports, local ones see our own windows' events first and may consume them.
class EventMonitorTable {
public:
    MonitorToken addGlobal(EventMask mask, std::function<void(const InputEvent&)> handler);
    MonitorToken addLocal(EventMask mask, std::function<bool(const InputEvent&)> handler);
    // Whether it was a global monitor.
    bool remove(MonitorToken token);
    bool hasGlobal() const { return !global_.empty(); }

    void deliverGlobal(const InputEvent& event) const;
    // Whether a local monitor consumed the event.
    bool deliverLocal(const InputEvent& event) const;

    // What an event of GDK on one of our own windows is to the monitors, if anything.
    static std::optional<InputEvent> fromOwnWindow(const GdkEvent* event);

private:
    std::map<MonitorToken, std::pair<EventMask, std::function<void(const InputEvent&)>>> global_;
    std::map<MonitorToken, std::pair<EventMask, std::function<bool(const InputEvent&)>>> local_;
    MonitorToken next_ = 1;
};

}  // namespace orbel
