#pragma once

#include "backends/gtk/DisplayServer.h"
#include "backends/wayland/LayerShellPlacement.h"
#include "backends/wayland/SwayHotKeys.h"
#include "backends/wayland/SwaySession.h"
#include "backends/wayland/WaylandEventMonitors.h"
#include "backends/wayland/WaylandPermissions.h"
#include "backends/wayland/WaylandScreenCapture.h"
#include "platform/Application.h"

namespace orbel {

// A Wayland compositor's half of the desktop: layer-shell surfaces where ours must stand, the gesture and hot
// keys from sway's IPC (or the user's bindings of our actions), and screencopy, which takes our surfaces off the
// screen first.
class WaylandDesktop final : public DisplayServer {
public:
    WaylandDesktop(MainLoop& mainLoop, Application& application);

    EventMonitors& eventMonitors() override { return eventMonitors_; }
    HotKeys& hotKeys() override { return hotKeys_; }
    Permissions& permissions() override { return permissions_; }
    ScreenCapture& screenCapture() override { return screenCapture_; }
    WindowPlacement& placement() override { return placement_; }
    LinuxPlatformTerms::Session termsSession() const override { return LinuxPlatformTerms::Session::wayland; }

private:
    LayerShellPlacement placement_;
    SwaySession sway_;
    WaylandEventMonitors eventMonitors_;
    SwayHotKeys hotKeys_{sway_};
    WaylandScreenCapture screenCapture_;
    WaylandPermissions permissions_{eventMonitors_, screenCapture_};
};

}  // namespace orbel
