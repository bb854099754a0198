#pragma once

#include "backends/wayland/HeldGestureSource.h"
#include "backends/wayland/PortalShortcuts.h"

#include <string>

namespace orbel {

// The held gesture as a global shortcut of the desktop's portal: its activation starts the gesture and its
// deactivation ends it. KDE will not bind Alt alone, so we ask for Alt+Z, which the user holds while drawing and
// may change in the desktop's shortcut settings.
class PortalGestureShortcut final : public HeldGestureSource {
public:
    static constexpr const char* kId = "circle";
    static constexpr const char* kPreferredTrigger = "ALT+z";

    explicit PortalGestureShortcut(PortalShortcuts& shortcuts) : shortcuts_(shortcuts) {}

    void hold(std::function<void()> begin, std::function<void()> end) override;
    void release() override { shortcuts_.remove(kId); }
    // The portal bound the shortcut to a key.
    bool answers() override { return !shortcuts_.triggerOf(kId).empty(); }

private:
    PortalShortcuts& shortcuts_;
};

}  // namespace orbel
