#pragma once

#include "notch/NotchRagClip.h"
#include "platform/Geometry.h"
#include "platform/Observable.h"

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// The observable model behind the notch panel. Every assignment notifies the observers; the rules that change it
// live with the components that write it.
class NotchPanelState final : public ObservableObject {
public:
    Published<bool> isExpanded{*this, "isExpanded", false};
    Published<bool> isHoveringCollapsed{*this, "isHoveringCollapsed", false};
    Published<bool> circlingEnabled{*this, "circlingEnabled", true};
    Published<bool> isActiveGesture{*this, "isActiveGesture", false};
    Published<bool> overlayVisible{*this, "overlayVisible", false};
    Published<bool> axGranted{*this, "axGranted", false};
    Published<bool> srGranted{*this, "srGranted", false};
    Published<std::string> serverURL{*this, "serverURL", ORBEL_DEFAULT_SERVER_URL};
    Published<double> notchInset{*this, "notchInset", 0};
    Published<std::vector<NotchRagClip>> recentClips{*this, "recentClips", {}};
    Published<NotchClipFilter> clipFilter{*this, "clipFilter", NotchClipFilter::saved};
    Published<std::string> searchQuery{*this, "searchQuery", ""};
    Published<std::optional<NotchRagClip>> playingClip{*this, "playingClip", std::nullopt};
    Published<long long> playNonce{*this, "playNonce", 0};
    // The embed address the playing clip's page could not load, while that page shows.
    Published<std::optional<std::string>> playerUnreachable{*this, "playerUnreachable", std::nullopt};
    Published<double> usageRemainingPct{*this, "usageRemainingPct", 100.0};
    Published<std::string> usageResetLabel{*this, "usageResetLabel", "Resets Mon"};
    Published<std::optional<std::string>> accountEmail{*this, "accountEmail", std::nullopt};
    Published<bool> showingProfile{*this, "showingProfile", false};
    Published<std::string> profileEmailInput{*this, "profileEmailInput", ""};
    Published<std::string> profileCodeInput{*this, "profileCodeInput", ""};
    Published<std::optional<std::string>> profileChallengeId{*this, "profileChallengeId", std::nullopt};
    Published<std::optional<std::string>> profileDevCode{*this, "profileDevCode", std::nullopt};
    Published<bool> profileBusy{*this, "profileBusy", false};
    Published<std::optional<std::string>> profileStatus{*this, "profileStatus", std::nullopt};
    Published<std::optional<std::string>> profileError{*this, "profileError", std::nullopt};
};

// The size of the visible island, in points.
Size islandSize(const NotchPanelState& state);

}  // namespace orbel
