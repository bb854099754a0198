#pragma once

namespace orbel {

// The two privacy permissions the application depends on. Each read asks the desktop afresh; nothing is stored.
class Permissions {
public:
    virtual ~Permissions() = default;

    // Global keys and pointer can be observed and keys grabbed. Never prompts.
    virtual bool accessibilityTrusted() = 0;
    // This process can read the screen's pixels. Never prompts.
    virtual bool screenCapturePreflight() = 0;
    // Asks the desktop for screen-capture access; the desktop decides whether to prompt the user.
    virtual void requestScreenCaptureAccess() = 0;
};

}  // namespace orbel
