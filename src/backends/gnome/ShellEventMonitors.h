#pragma once

#include "backends/gnome/ShellExtension.h"
#include "backends/gtk/EventMonitorTable.h"
#include "platform/EventMonitors.h"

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
    void watchOwnWindows();

    ShellExtension& extension_;
    EventMonitorTable monitors_;
    bool watchingOwnWindows_ = false;
};

}  // namespace orbel
