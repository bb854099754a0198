#pragma once

#include "platform/Defaults.h"

#include <string>

namespace orbel {

// The two user settings: the service's base address and whether onboarding was completed.
class Settings {
public:
    static constexpr const char* kServerBaseURLKey = "orbel.serverBaseURL";
    static constexpr const char* kOnboardingCompletedKey = "orbel.onboardingCompleted";
    // Both addresses are fixed when the product is built; the development one is also the default.
    static constexpr const char* kDevelopmentServerURL = ORBEL_DEFAULT_SERVER_URL;
    static constexpr const char* kProductionServerURL = ORBEL_PRODUCTION_SERVER_URL;

    explicit Settings(Defaults& defaults) : defaults_(defaults) {}

    // Read from the store on every call; the development address when none is stored (never written back).
    std::string serverBaseURL() const;
    // False when the store could not keep it; the previous address stays in force.
    bool setServerBaseURL(const std::string& address);

    bool onboardingCompleted() const;
    // Onboarding is never undone: there is no way back to false.
    void setOnboardingCompleted();

private:
    Defaults& defaults_;
};

}  // namespace orbel
