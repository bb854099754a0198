#pragma once

#include "backends/freedesktop/LinuxPlatformTerms.h"
#include "backends/gtk/WindowPlacement.h"
#include "platform/EventMonitors.h"
#include "platform/HotKeys.h"
#include "platform/Permissions.h"
#include "platform/ScreenCapture.h"

#include <functional>
#include <string>

namespace orbel {

// The half of the desktop that differs between display servers: the user's input anywhere, hot keys, what the
// permissions mean, the screen's pixels, and how our windows are placed. The toolkit's half is shared.
class DisplayServer {
public:
    virtual ~DisplayServer() = default;

    virtual EventMonitors& eventMonitors() = 0;
    virtual HotKeys& hotKeys() = 0;
    virtual Permissions& permissions() = 0;
    virtual ScreenCapture& screenCapture() = 0;
    virtual WindowPlacement& placement() = 0;
    // Which words the texts take on this session.
    virtual LinuxSession termsSession() const = 0;
    // How GNOME Shell holds our extension, where that matters.
    virtual ShellExtensionState shellExtensionState() const { return ShellExtensionState::running; }
    // Where the desktop chooses the gesture's key (KDE), `changed` hears the key it bound whenever it tells;
    // elsewhere the gesture is Alt's and it hears nothing.
    virtual void followGestureKey(std::function<void(const std::string& key)> changed) { (void)changed; }
};

}  // namespace orbel
