#pragma once

#include "notch/NotchYouTubePlayer.h"
#include "platform/Defaults.h"

#include <string>

namespace orbel {

// The user settings: the service's base address, whether onboarding was completed, and the video player's
// outside addresses.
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

    // Where the island's player loads its videos from: addresses of outside services, each replaceable here.
    static constexpr const char* kPlayerEmbedOriginKey = "orbel.playerEmbedOrigin";
    static constexpr const char* kPlayerPageBaseKey = "orbel.playerPageBase";
    NotchPlayerOrigins playerOrigins() const;

    bool onboardingCompleted() const;
    // Onboarding is never undone: there is no way back to false.
    void setOnboardingCompleted();

private:
    Defaults& defaults_;
};

}  // namespace orbel
