#pragma once

#include "backends/gtk/DisplayServer.h"
#include "backends/x11/X11EventMonitors.h"
#include "backends/x11/X11HotKeys.h"
#include "backends/x11/X11Permissions.h"
#include "backends/x11/X11ScreenCapture.h"
#include "backends/x11/X11Session.h"
#include "backends/x11/X11WindowPlacement.h"

namespace orbel {

// An X server's half of the desktop: its record of input, key grabs, the root window's pixels, and unmanaged
// windows where ours must stand.
class X11Desktop final : public DisplayServer {
public:
    explicit X11Desktop(MainLoop& mainLoop) : screenCapture_(mainLoop) {}

    EventMonitors& eventMonitors() override { return eventMonitors_; }
    HotKeys& hotKeys() override { return hotKeys_; }
    Permissions& permissions() override { return permissions_; }
    ScreenCapture& screenCapture() override { return screenCapture_; }
    WindowPlacement& placement() override { return placement_; }
    LinuxPlatformTerms::Session termsSession() const override { return LinuxPlatformTerms::Session::x11; }

private:
    X11Session session_;
    X11EventMonitors eventMonitors_{session_};
    X11HotKeys hotKeys_{session_};
    X11Permissions permissions_{session_};
    X11ScreenCapture screenCapture_;
    X11WindowPlacement placement_;
};

}  // namespace orbel
