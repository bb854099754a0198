#pragma once

#include "backends/gnome/ShellExtension.h"
#include "platform/EventMonitors.h"

#include <map>

namespace orbel {

// The user's input as the shell extension reports it: Alt pressed alone, the pointer's path while it is held, its
// release, and a cancel for any other key or a button. The extension reports only while a global monitor is
// installed here. Local monitors see GDK's events for our own windows before GTK does.
class ShellEventMonitors final : public EventMonitors {
public:
    explicit ShellEventMonitors(ShellExtension& extension);
    ~ShellEventMonitors() override;
    ShellEventMonitors(const ShellEventMonitors&) = delete;
    ShellEventMonitors& operator=(const ShellEventMonitors&) = delete;

    std::optional<MonitorToken> addGlobalMonitor(EventMask mask,
                                                 std::function<void(const InputEvent&)> handler) override;
    std::optional<MonitorToken> addLocalMonitor(EventMask mask,
                                                std::function<bool(const InputEvent&)> handler) override;
    void removeMonitor(MonitorToken token) override;

private:
    void deliverGlobal(const InputEvent& event);
    bool deliverLocal(const InputEvent& event);
    void watchOwnWindows();

    ShellExtension& extension_;
    std::map<MonitorToken, std::pair<EventMask, std::function<void(const InputEvent&)>>> global_;
    std::map<MonitorToken, std::pair<EventMask, std::function<bool(const InputEvent&)>>> local_;
    MonitorToken next_ = 1;
    bool watchingOwnWindows_ = false;
};

}  // namespace orbel
