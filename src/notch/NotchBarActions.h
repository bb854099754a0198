#pragma once

#include "notch/NotchRagClip.h"

#include <functional>
#include <string>

namespace orbel {

// Everything a user can do in the island's views, in the order the bar hands them out. The controller fills them;
// each holds the controller weakly and does nothing once it is gone.
struct NotchBarActions {
    std::function<void()> onExpandToggle;  // the header's collapse button
    // A tap anywhere on the collapsed pill. The pointer that taps it may have opened the island by hover a moment
    // before: the tap then pins it open rather than closing it again.
    std::function<void()> onCollapsedIslandTap;
    std::function<void()> onToggleOverlay;
    std::function<void()> onToggleCircling;
    std::function<void(const NotchRagClip&)> onPlayClip;
    std::function<void()> onStopClip;
    std::function<void()> onReplayClip;
    std::function<void(int step)> onStepClip;  // -1 or +1
    std::function<void(const NotchRagClip&)> onToggleSaveClip;
    std::function<void(const NotchRagClip&)> onDeleteClip;
    std::function<void(NotchClipFilter)> onFilterChanged;
    std::function<void()> onClearClips;
    std::function<void()> onOpenAccessibility;
    std::function<void()> onOpenScreenRecording;
    std::function<void()> onOpenAccount;  // the profile button
    std::function<void()> onSendProfileCode;
    std::function<void()> onVerifyProfileCode;
    std::function<void()> onProfileRefresh;
    std::function<void()> onProfileSignOut;
    std::function<void()> onOpenSetupGuide;
    std::function<void()> onEditServer;
    std::function<void()> onQuit;

    // What the views write themselves: the three text fields as the user types, and the code entry's Back button.
    std::function<void(const std::string&)> onSearchQueryChanged;
    std::function<void(const std::string&)> onProfileEmailChanged;
    std::function<void(const std::string&)> onProfileCodeChanged;
    std::function<void()> onProfileBack;

    // What the player's page reports: the address it frames could not be loaded.
    std::function<void(const std::string& address)> onPlayerLoadFailed;
};

}  // namespace orbel
