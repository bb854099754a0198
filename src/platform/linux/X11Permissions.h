#pragma once

#include "platform/Permissions.h"

namespace orbel {

// The permissions as an X11 session grants them: global input needs the server's RECORD extension, and the root
// window of an X11 display can be read. A Wayland session grants neither.
class X11Permissions final : public Permissions {
public:
    bool accessibilityTrusted() override;
    bool screenCapturePreflight() override;
    // X11 has nothing to ask for.
    void requestScreenCaptureAccess() override {}
};

}  // namespace orbel
