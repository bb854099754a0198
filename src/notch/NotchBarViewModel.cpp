/*
 * Turns one snapshot of the panel state into the values the island's views draw, so the choices of
 * colour, wording and visibility sit here. The look of the island comes first because the pill's
 * padding uses its ear radius, and the content comes before the parts that depend on it. Most
 * parts are filled whatever is shown; the player and profile models are built only when they are
 * the content. Nothing here changes the state, so the model has to be made again after a change.
 */
#include "notch/NotchBarViewModel.h"

#include "notch/NotchPalette.h"
#include "notch/NotchPanelState.h"
#include "platform/PlatformTerms.h"

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

constexpr std::size_t kMaxShownClipCount = 9;

NotchIslandLook islandLook(const NotchPanelState& state) {
    const bool expanded = state.isExpanded;
    const bool hovered = state.isHoveringCollapsed;
    NotchIslandLook look;
    look.islandSize = islandSize(state);
    look.topEarRadius = expanded ? 14 : 10;
    look.bottomRadius = expanded ? 26 : 15;
    // The frame is wider than the island by one ear on each side: a collapsed island 226 wide gets
    // 226 + 2 × 10 = 246.
    look.frameSize = {look.islandSize.width + 2 * look.topEarRadius, look.islandSize.height};
    // Expanded is tested before hovered, so a hover flag still set while the island is open
    // changes nothing here.
    look.glowOpacity = expanded ? 0.085 : hovered ? 0.11 : 0;
    look.glowEndRadius = expanded ? 240 : 90;
    look.outlineMiddleOpacity = expanded || hovered ? 0.14 : 0.05;
    look.outlineBottomOpacity = expanded ? 0.18 : 0.06;
    look.shadowOpacity = expanded ? 0.62 : 0.25;
    look.shadowRadius = expanded ? 26 : 6;
    look.shadowOffsetY = expanded ? 14 : 3;
    return look;
}

NotchCollapsedPill collapsedPill(const NotchPanelState& state, double earRadius) {
    const bool hovered = state.isHoveringCollapsed;
    NotchCollapsedPill pill;
    // An inset of 0 still gives a pill 32 high; an inset of 38 gives 38.
    pill.height = std::max(state.notchInset.get(), 32.0);
    pill.horizontalPadding = earRadius + 10;
    // A gesture in progress wins over the enabled state, so the dot is gold even if circling is
    // off.
    if (state.isActiveGesture) {
        pill.dotColor = NotchPalette::kGold;
    } else if (state.circlingEnabled) {
        pill.dotColor = NotchPalette::kGreen;
    } else {
        pill.dotColor = NotchPalette::kGray.withAlpha(0.5);
    }
    pill.dotGlowColor = (state.isActiveGesture ? NotchPalette::kGold : NotchPalette::kGreen).withAlpha(0.65);
    pill.dotGlowRadius = hovered ? 5 : 2;
    const std::size_t clips = state.recentClips->size();
    // Twelve clips show as "9", and with no clips the count keeps its default.
    if (clips > 0) pill.clipCount = std::to_string(std::min(clips, kMaxShownClipCount));
    pill.opacity = hovered ? 1 : 0.9;
    pill.scale = hovered ? 1.08 : 1;
    return pill;
}

NotchHeader headerFor(const NotchPanelState& state) {
    const bool ready = state.circlingEnabled;
    NotchHeader h;
    // An inset of 32 puts the content at 40, 8 below the notch; without an inset the padding is a
    // fixed 13.
    h.topPadding = state.notchInset > 0 ? state.notchInset + 8 : 13;
    h.title = "Orbel";
    h.statusDotColor = ready ? NotchPalette::kGreen : NotchPalette::kGray;
    h.statusText = ready ? "Ready" : "Paused";
    h.statusTextColor = ready ? NotchPalette::kReadyText : NotchPalette::kGray;
    // While the profile is shown the same button leads back to the clips, whether or not anyone is
    // signed in.
    if (state.showingProfile) {
        h.profileButton = {"chevron.left", "Clips"};
        h.profileButtonAccented = true;
    } else {
        const bool signedIn = state.accountEmail->has_value();
        h.profileButton = {signedIn ? "person.crop.circle.fill" : "person.crop.circle", signedIn ? "Profile" : "Sign in"};
    }
    h.collapseSymbol = "chevron.up";
    return h;
}

NotchUsageMeter usageMeterFor(const NotchPanelState& state) {
    const double pct = state.usageRemainingPct;
    NotchUsageMeter meter;
    meter.title = "Weekly allowance";
    meter.usageText = usageLine(pct, state.usageResetLabel);
    meter.color = meterColor(pct);
    // NaN compares false everywhere: it draws the sliver.
    meter.fraction = std::isnan(pct) ? 0.02 : std::max(0.02, std::min(pct / 100, 1.0));
    return meter;
}

NotchPermissionDot permissionDot(std::string text, bool granted) {
    return {std::move(text), granted, granted ? NotchPalette::kGreen : NotchPalette::kOrange};
}

NotchFooter footerFor(const NotchPanelState& state, const PlatformTerms& terms) {
    NotchFooter f;
    // Both toggles name what a press will do, not the present state: a visible overlay offers
    // Hide, and enabled circling offers Pause.
    f.hudButton = state.overlayVisible ? NotchLabel{"eye.slash", "Hide HUD"}
                                       : NotchLabel{"rectangle.on.rectangle", "Show HUD"};
    f.gestureButton = state.circlingEnabled ? NotchLabel{"pause.fill", withPlatformTerms(terms, "Pause ⌥")}
                                            : NotchLabel{"play.fill", withPlatformTerms(terms, "Resume ⌥")};
    f.accessibility = permissionDot("AX", state.axGranted);
    f.screenRecording = permissionDot("Screen", state.srGranted);
    f.serverSymbol = "gearshape";
    f.serverTooltip = "Server: " + state.serverURL.get();
    f.quitText = "Quit";
    return f;
}

// The order sets the priority: a collapsed island shows the pill whatever else is set, and an open
// profile covers a playing clip, which comes back into view once the profile closes.
NotchContent contentOf(const NotchPanelState& state) {
    if (!state.isExpanded) return NotchContent::collapsedPill;
    if (state.showingProfile) return NotchContent::profile;
    if (state.playingClip->has_value()) return NotchContent::player;
    return NotchContent::library;
}

}  // namespace

NotchBarViewModel NotchBarViewModel::make(const NotchPanelState& state, const PlatformTerms& terms,
                                          std::size_t codeDigitCount) {
    NotchBarViewModel model;
    model.island = islandLook(state);
    model.content = contentOf(state);
    model.pill = collapsedPill(state, model.island.topEarRadius);
    model.header = headerFor(state);
    // Hint chips and the usage meter belong to the library alone; their values are filled in
    // regardless, and these flags decide whether they show.
    const bool libraryShown = model.content == NotchContent::library;
    model.showsHintChips = libraryShown;
    model.hintChips = {
        {withPlatformTerms(terms, "Hold ⌥"), "Circle"},
        {withPlatformTerms(terms, "⌘↑↓←→"), "Move HUD"},
        {withPlatformTerms(terms, "⌘\\"), "Show / Hide"},
    };
    model.library = NotchClipListViewModel::make(state, terms);
    // contentOf returns player only when a clip is playing, so the player model is never made
    // without one.
    if (model.content == NotchContent::player) model.player = NotchPlayerViewModel::make(state);
    model.showsUsageMeter = libraryShown;
    model.usageMeter = usageMeterFor(state);
    model.footer = footerFor(state, terms);
    if (model.content == NotchContent::profile) model.profile = NotchProfileViewModel::make(state, terms, codeDigitCount);
    model.settingsRow = {{"hand.raised", "Permissions Guide"}, {"gearshape", "Server"}, "Quit"};
    return model;
}

}  // namespace orbel
