/*
 * Turns the panel state into the texts and flags that the player's controls show, or into nothing
 * while no clip plays. The model holds copies, so a later change of the state shows only once a
 * new model is made.
 */
#include "notch/NotchPlayerViewModel.h"

#include "notch/ClipListRules.h"
#include "notch/NotchPanelState.h"
#include "notch/NotchYouTubePlayer.h"

namespace orbel {

std::optional<NotchPlayerViewModel> NotchPlayerViewModel::make(const NotchPanelState& state) {
    const auto& playing = state.playingClip.get();
    if (!playing) return std::nullopt;

    NotchPlayerViewModel model;
    model.clip = *playing;
    model.libraryText = "Library";
    const auto list = stepList(state.recentClips, state.clipFilter);
    if (list.size() >= 2) {
        // One is added for display: index 1 in a list of five reads "2/5".
        model.positionText = std::to_string(stepIndex(list, *playing) + 1) + "/" + std::to_string(list.size());
    }
    model.replayLabel = clipRangeLabel(*playing);
    model.saved = playing->saved;
    model.saveSymbol = playing->saved ? "star.fill" : "star";
    model.saveText = playing->saved ? "Saved" : "Save";
    model.captionConcept = playing->conceptName;
    model.captionTitle = playing->title;
    if (const auto& address = state.playerUnreachable.get()) {
        model.unreachableText = "This clip cannot load: " + *address + " could not be reached.";
    }
    return model;
}

}  // namespace orbel
