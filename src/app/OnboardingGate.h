#pragma once

#include "platform/Permissions.h"

namespace orbel {

// Whether the onboarding window opens at launch: not once onboarding was completed and either a session token is
// stored or both permissions are granted. Screen Recording is asked only when Accessibility is granted.
inline bool shouldShowOnboardingAtLaunch(bool completed, bool tokenStored, Permissions& permissions) {
    const bool accessibility = permissions.accessibilityTrusted();
    const bool screenRecording = accessibility && permissions.screenCapturePreflight();
    return !(completed && (tokenStored || (accessibility && screenRecording)));
}

}  // namespace orbel
