#pragma once

#include "notch/NotchClipListViewModel.h"
#include "notch/NotchPlayerViewModel.h"
#include "notch/NotchProfileViewModel.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Observable.h"
#include "platform/PlatformTerms.h"

#include <optional>
#include <string>
#include <vector>

namespace orbel {

class NotchPanelState;

// Which content the island shows, decided in this order.
enum class NotchContent { collapsedPill, profile, player, library };

// The island's body: its outline, fill, glow, outline gradient and shadow. All of it follows the state, so the
// springs that change the state morph the island.
struct NotchIslandLook {
    Size islandSize;       // the visible body
    Size frameSize;        // the body plus an ear on each side: the rectangle the shape is drawn in
    double topEarRadius = 0;
    double bottomRadius = 0;
    double glowOpacity = 0;  // of the gold radial glow from the top centre
    double glowStartRadius = 6;
    double glowEndRadius = 0;
    double outlineMiddleOpacity = 0;  // the white stops of the outline gradient, after a first stop at 0
    double outlineBottomOpacity = 0;
    double shadowOpacity = 0;
    double shadowRadius = 0;
    double shadowOffsetY = 0;  // downwards
};

// The collapsed pill.
struct NotchCollapsedPill {
    double height = 32;
    double horizontalPadding = 0;
    Color dotColor;
    Color dotGlowColor;
    double dotGlowRadius = 0;
    std::optional<std::string> clipCount;  // capped at 9; none with no clips
    double opacity = 1;
    double scale = 1;
};

// A symbol and a text on a button.
struct NotchLabel {
    std::string symbol;
    std::string text;
};

struct NotchHeader {
    double topPadding = 13;
    std::string title;  // "Orbel"
    Color statusDotColor;
    std::string statusText;  // "Ready" or "Paused"
    Color statusTextColor;
    NotchLabel profileButton;
    bool profileButtonAccented = false;  // black on gold while the pane shows
    std::string collapseSymbol;          // "chevron.up"
};

struct NotchHintChip {
    std::string keyCap;
    std::string label;
};

struct NotchUsageMeter {
    static constexpr Spring kFractionSpring{0.4, 0.85};

    std::string title;     // "Weekly allowance"
    std::string usageText;  // p + "% left · " + reset label
    Color color;
    double fraction = 0;  // of the bar's width, never below 0.02
};

struct NotchPermissionDot {
    std::string text;
    bool granted = false;
    Color color;
};

struct NotchFooter {
    NotchLabel hudButton;
    NotchLabel gestureButton;
    NotchPermissionDot accessibility;
    NotchPermissionDot screenRecording;
    std::string serverSymbol;   // "gearshape"
    std::string serverTooltip;  // "Server: " + address
    std::string quitText;
};

// The settings row of the profile pane.
struct NotchSettingsRow {
    NotchLabel setupGuide;
    NotchLabel server;
    std::string quitText;
};

// Everything the island shows, as a function of the state. Views render it and report through NotchBarActions.
struct NotchBarViewModel {
    static constexpr Size kCanvasSize{604, 540};

    NotchIslandLook island;
    NotchContent content = NotchContent::collapsedPill;
    NotchCollapsedPill pill;
    NotchHeader header;
    bool showsHintChips = false;
    std::vector<NotchHintChip> hintChips;
    NotchClipListViewModel library;
    std::optional<NotchPlayerViewModel> player;
    bool showsUsageMeter = false;
    NotchUsageMeter usageMeter;
    NotchFooter footer;
    std::optional<NotchProfileViewModel> profile;
    NotchSettingsRow settingsRow;

    // Texts naming the other desktop's keys go through `terms`.
    static NotchBarViewModel make(const NotchPanelState& state, const PlatformTerms& terms,
                                  std::size_t codeDigitCount);
};

}  // namespace orbel
