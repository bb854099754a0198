#pragma once

#include <optional>

namespace orbel {

// The screens of the onboarding window, by their raw values.
enum class OnboardingScreen {
    signIn = 0,
    accessibility = 1,
    screenRecording = 2,
    ready = 3,
    account = 4,
};

// None for a raw value outside 0 to 4.
inline std::optional<OnboardingScreen> onboardingScreen(int rawValue) {
    if (rawValue < 0 || rawValue > 4) return std::nullopt;
    return static_cast<OnboardingScreen>(rawValue);
}

}  // namespace orbel
