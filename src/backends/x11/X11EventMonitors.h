#pragma once

#include "platform/EventMonitors.h"
#include "backends/x11/X11Session.h"
#include "backends/x11/XRecordEventSource.h"

#include <map>
#include <memory>

namespace orbel {

// Global monitors hear the X server's record of all input; local ones see GDK's events for this process's
// windows before GTK does. An event whose target is one of our windows reaches only the local monitors, so that
// nothing is handled twice and only our own windows' events can be swallowed.
class X11EventMonitors final : public EventMonitors {
public:
    explicit X11EventMonitors(X11Session& session);
    ~X11EventMonitors() override;

    std::optional<MonitorToken> addGlobalMonitor(EventMask mask,
                                                 std::function<void(const InputEvent&)> handler) override;
    std::optional<MonitorToken> addLocalMonitor(EventMask mask,
                                                std::function<bool(const InputEvent&)> handler) override;
    void removeMonitor(MonitorToken token) override;

private:
    void onRecorded(const XRecordEventSource::Recorded& recorded);
    // Answers whether a local monitor swallowed the event.
    bool onOwnEvent(const X11DeviceEvent& event);
    void watchOwnWindows();

    X11Session& session_;
    std::unique_ptr<XRecordEventSource> record_;
    std::map<MonitorToken, std::pair<EventMask, std::function<void(const InputEvent&)>>> global_;
    std::map<MonitorToken, std::pair<EventMask, std::function<bool(const InputEvent&)>>> local_;
    MonitorToken next_ = 1;
    bool watchingOwnWindows_ = false;
    unsigned long realizeHook_ = 0;
};

}  // namespace orbel
