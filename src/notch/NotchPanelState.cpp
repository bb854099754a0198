/*
 * Works out how large the visible island is from the panel state. A collapsed island ignores
 * everything but inset and hover; when expanded, the profile pane wins over a playing clip, which
 * wins over the clip list.
 */
#include "notch/NotchPanelState.h"

#include "notch/ClipListRules.h"

namespace orbel {

Size islandSize(const NotchPanelState& state) {
    const double inset = state.notchInset;
    const bool notched = inset > 0;
    if (!state.isExpanded) {
        const double width = (notched ? 276 : 226) + (state.isHoveringCollapsed ? 16 : 0);
        return {width, std::max(inset, 32.0)};
    }
    if (state.showingProfile) {
        return {524, (state.accountEmail->has_value() ? 276 : 292) + (notched ? inset : 10)};
    }
    if (state.playingClip->has_value()) {
        return {544, notched ? inset + 456 : 466};
    }
    // The search does not shrink the island: only the tab's clips count.
    const auto n = tabClips(state.recentClips, state.clipFilter).size();
    // Two clips without a notch give 276 + 108 + 8 = 392. From four clips on the height stays
    // fixed.
    const double base = n == 0 ? 268 : n <= 3 ? 276 + 54 * static_cast<double>(n) : 492;
    return {524, base + (notched ? inset : 8)};
}

}  // namespace orbel
