#pragma once

#include "backends/gtk/DisplayServer.h"
#include "backends/wayland/HeldGestureSource.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "backends/wayland/PortalShortcuts.h"
#include "backends/wayland/SwaySession.h"
#include "backends/wayland/WaylandEventMonitors.h"
#include "backends/wayland/WaylandPermissions.h"
#include "backends/wayland/WaylandScreenCapture.h"
#include "platform/Application.h"

#include <memory>

namespace orbel {

// A Wayland compositor's half of the desktop: layer-shell surfaces where ours must stand, the gesture and hot
// keys from sway's IPC, from KDE's global shortcuts portal (or the user's bindings of our actions), and
// screencopy, which takes our surfaces off the screen first.
class WaylandDesktop final : public DisplayServer {
public:
    WaylandDesktop(MainLoop& mainLoop, Application& application);

    EventMonitors& eventMonitors() override { return eventMonitors_; }
    HotKeys& hotKeys() override { return *hotKeys_; }
    Permissions& permissions() override { return permissions_; }
    ScreenCapture& screenCapture() override { return screenCapture_; }
    WindowPlacement& placement() override { return placement_; }
    LinuxSession termsSession() const override { return kde_ ? LinuxSession::kde : LinuxSession::wayland; }
    void followGestureKey(std::function<void(const std::string& key)> changed) override;

    // Whether the session is KDE Plasma's, whose shortcuts come through the portal.
    static bool isKdeSession();

private:
    const bool kde_ = isKdeSession();
    LayerShellPlacement placement_;
    SwaySession sway_;
    std::unique_ptr<PortalShortcuts> shortcuts_;
    std::unique_ptr<HeldGestureSource> gestureSource_;
    std::unique_ptr<HotKeys> hotKeys_;
    WaylandEventMonitors eventMonitors_;
    WaylandScreenCapture screenCapture_;
    WaylandPermissions permissions_{[this] { return eventMonitors_.gestureSourceAnswers(); }, screenCapture_};
};

}  // namespace orbel
