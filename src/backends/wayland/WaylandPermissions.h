#pragma once

#include "backends/wayland/WaylandEventMonitors.h"
#include "backends/wayland/WaylandScreenCapture.h"
#include "platform/Permissions.h"

namespace orbel {

// What the two permissions mean on Wayland: the compositor's gesture source answers (sway's socket, or the
// user's binding of our actions has run once), and a screencopy of the screen succeeds. wlroots asks nobody for
// either, so there is no one to ask.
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
