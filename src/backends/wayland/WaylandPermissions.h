#pragma once

#include "backends/wayland/WaylandEventMonitors.h"
#include "backends/wayland/WaylandScreenCapture.h"
#include "platform/Permissions.h"

namespace orbel {

// What the two permissions mean on Wayland: the compositor's gesture source answers (sway's socket, KDE's portal
// has bound the gesture's shortcut, or the user's binding of our actions has run once), and a capture of the
// screen succeeds. Neither desktop asks the user for either, so there is no one to ask.
class WaylandPermissions final : public Permissions {
public:
    WaylandPermissions(WaylandEventMonitors& monitors, WaylandScreenCapture& capture)
        : monitors_(monitors), capture_(capture) {}

    bool accessibilityTrusted() override { return monitors_.gestureSourceAnswers(); }
    bool screenCapturePreflight() override;
    void requestScreenCaptureAccess() override {}

private:
    WaylandEventMonitors& monitors_;
    WaylandScreenCapture& capture_;
};

}  // namespace orbel
