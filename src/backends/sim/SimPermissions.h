#pragma once

#include "platform/Permissions.h"

namespace orbel {

// Permissions the test sets directly; counts the access requests.
class SimPermissions final : public Permissions {
public:
    bool accessibilityTrusted() override { return accessibility; }
    bool screenCapturePreflight() override { return screenCapture; }
    void requestScreenCaptureAccess() override { ++screenCaptureRequests; }

    bool accessibility = false;
    bool screenCapture = false;
    int screenCaptureRequests = 0;
};

}  // namespace orbel
