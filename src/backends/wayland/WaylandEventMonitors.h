#pragma once

#include "backends/wayland/GestureOverlays.h"
#include "backends/wayland/HeldGestureSource.h"
#include "platform/Application.h"
#include "backends/gtk/EventMonitorTable.h"
#include "platform/EventMonitors.h"

namespace orbel {

// What a Wayland client can know of the user's input. The held gesture starts and ends as the compositor tells us:
// through its gesture source while monitoring (sway's bindings of Alt, KDE's global shortcut), or through the
// application actions "begin-circle" and "end-circle", which the user of another compositor binds to Alt. The pointer's path comes from the gesture overlays. Local monitors see GDK's events
// for our own windows before GTK does.
class WaylandEventMonitors final : public EventMonitors {
public:
    static constexpr const char* kBeginAction = "begin-circle";
    static constexpr const char* kEndAction = "end-circle";

    WaylandEventMonitors(Application& application, HeldGestureSource& source, LayerShellPlacement& placement,
                         GestureOverlays::AfterCopies afterCopies);
    ~WaylandEventMonitors() override;

    std::optional<MonitorToken> addGlobalMonitor(EventMask mask,
                                                 std::function<void(const InputEvent&)> handler) override;
    std::optional<MonitorToken> addLocalMonitor(EventMask mask,
                                                std::function<bool(const InputEvent&)> handler) override;
    void removeMonitor(MonitorToken token) override;
    // Paused, the keys are the desktop's again until circling resumes.
    void setHeldGestureWanted(bool wanted) override;

    // Whether a gesture source has answered: the compositor's, or one of the actions since the start.
    bool gestureSourceAnswers();

private:
    void begin();
    void end();
    void hold();
    void startListening();
    void stopListening();
    void watchOwnWindows();

    HeldGestureSource& source_;
    GestureOverlays overlays_;
    EventMonitorTable monitors_;
    bool actionArrived_ = false;
    bool listening_ = false;
    bool refusalSaid_ = false;
    bool wanted_ = true;
    bool watchingOwnWindows_ = false;
};

}  // namespace orbel
