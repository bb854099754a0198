#pragma once

#include "backends/gnome/ShellEventMonitors.h"
#include "backends/gnome/ShellExtension.h"
#include "backends/gnome/ShellHotKeys.h"
#include "backends/gnome/ShellPermissions.h"
#include "backends/gnome/ShellPlacement.h"
#include "backends/gnome/ShellScreenCapture.h"
#include "backends/gtk/DisplayServer.h"

namespace orbel {

// GNOME's Wayland session, where no client may see the screen, the keys or its own place: all of it goes through
// our shell extension. Without the extension the application still runs; the permissions read as not granted.
class GnomeShellDesktop final : public DisplayServer {
public:
    // A GNOME session on Wayland, as the session says of itself.
    static bool isSession();

    explicit GnomeShellDesktop(MainLoop& mainLoop) : screenCapture_(mainLoop, extension_) {}

    EventMonitors& eventMonitors() override { return eventMonitors_; }
    HotKeys& hotKeys() override { return hotKeys_; }
    Permissions& permissions() override { return permissions_; }
    ScreenCapture& screenCapture() override { return screenCapture_; }
    WindowPlacement& placement() override { return placement_; }
    LinuxSession termsSession() const override { return LinuxSession::gnomeShell; }
    ShellExtensionState shellExtensionState() const override { return extension_.shellState(); }

private:
    ShellExtension extension_;
    ShellPlacement placement_{extension_};
    ShellEventMonitors eventMonitors_{extension_};
    ShellHotKeys hotKeys_{extension_};
    ShellScreenCapture screenCapture_;
    ShellPermissions permissions_{extension_};
};

}  // namespace orbel
