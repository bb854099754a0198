#include "app/Settings.h"

namespace orbel {

std::string Settings::serverBaseURL() const {
    // An empty text can only come from editing the file by hand; callers rely on an address, so it counts as none.
    const auto stored = defaults_.stringForKey(kServerBaseURLKey);
    return stored && !stored->empty() ? *stored : kDevelopmentServerURL;
}

bool Settings::setServerBaseURL(const std::string& address) { return defaults_.setString(kServerBaseURLKey, address); }

NotchPlayerOrigins Settings::playerOrigins() const {
    NotchPlayerOrigins origins;
    // The origin goes into the player's page as it is: only a web origin may, anything else keeps the default.
    if (auto embed = defaults_.stringForKey(kPlayerEmbedOriginKey))
        origins.embedOrigin = NotchPlayerOrigins::webOrigin(*embed).value_or(origins.embedOrigin);
    if (auto base = defaults_.stringForKey(kPlayerPageBaseKey)) origins.pageBase = *base;
    return origins;
}

bool Settings::onboardingCompleted() const { return defaults_.boolForKey(kOnboardingCompletedKey); }

void Settings::setOnboardingCompleted() { defaults_.setBool(kOnboardingCompletedKey, true); }

}  // namespace orbel
