#pragma once

#include <functional>

namespace orbel {

// The two privacy permissions the application depends on. Each read asks the desktop afresh; a desktop that
// answers only later gives its last answer at once and tells `onChanged` when the new one differs.
class Permissions {
public:
    virtual ~Permissions() = default;

    // Global keys and pointer can be observed and keys grabbed. Never prompts.
    virtual bool accessibilityTrusted() = 0;
    // This process can read the screen's pixels. Never prompts, never waits for the desktop.
    virtual bool screenCapturePreflight() = 0;
    // Asks the desktop for screen-capture access; the desktop decides whether to prompt the user.
    virtual void requestScreenCaptureAccess() = 0;

    // A permission reads otherwise than it did: read them again.
    std::function<void()> onChanged;
};

}  // namespace orbel
