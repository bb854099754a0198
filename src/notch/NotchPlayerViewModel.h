#pragma once

#include "notch/NotchRagClip.h"

#include <optional>
#include <string>

namespace orbel {

class NotchPanelState;

// The player's controls and caption; the page itself comes from NotchYouTubePlayer.
struct NotchPlayerViewModel {
    static constexpr double kCornerRadius = 13;

    NotchRagClip clip;
    std::string libraryText;                  // "Library"
    std::optional<std::string> positionText;  // "p/n", only when there are at least two clips to step through
    std::string replayLabel;                  // the clip's range label
    bool saved = false;
    std::string saveSymbol;  // "star.fill" or "star"
    std::string saveText;    // "Saved" or "Save"
    std::string captionConcept;
    std::string captionTitle;
    // In place of the video when its page could not load: what failed, with the address tried.
    std::optional<std::string> unreachableText;

    // None while no clip plays.
    static std::optional<NotchPlayerViewModel> make(const NotchPanelState& state);
};

}  // namespace orbel
