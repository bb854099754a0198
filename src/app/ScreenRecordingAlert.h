#pragma once

#include "platform/Alerts.h"
#include "platform/PlatformTerms.h"

#include <string>

namespace orbel {

// The alert shown when a capture fails: what to enable, how, and the capture's own reason.
struct ScreenRecordingAlert {
    // Indexes of its buttons in the request.
    static constexpr int kOpenSystemSettings = 0;
    static constexpr int kRelaunchApp = 1;
    static constexpr int kCancel = 2;

    // Every text in this desktop's words, the capture's reason included.
    static AlertRequest request(const std::string& errorDescription, const PlatformTerms& terms);
};

}  // namespace orbel
