#pragma once

#include "platform/Permissions.h"
#include "backends/x11/X11Session.h"

namespace orbel {

// What the two permissions mean on X11: global input can be observed (the server offers RECORD) and the root
// window's pixels can be read. Nothing is granted on other sessions, and there is no one to ask.
class X11Permissions final : public Permissions {
public:
    explicit X11Permissions(X11Session& session) : session_(session) {}

    bool accessibilityTrusted() override;
    bool screenCapturePreflight() override;
    void requestScreenCaptureAccess() override {}

private:
    X11Session& session_;
};

}  // namespace orbel
