#pragma once

#include "backends/gnome/ShellExtension.h"
#include "platform/Permissions.h"

namespace orbel {

// On GNOME's Wayland session both permissions are one thing: our shell extension is enabled and serving us. The
// user enables it; nothing here can, and there is no one to ask.
class ShellPermissions final : public Permissions {
public:
    explicit ShellPermissions(ShellExtension& extension) : extension_(extension) {}

    bool accessibilityTrusted() override { return extension_.answers(); }
    bool screenCapturePreflight() override { return extension_.answers(); }
    void requestScreenCaptureAccess() override {}

private:
    ShellExtension& extension_;
};

}  // namespace orbel
