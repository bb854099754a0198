/*
 * Describes the ask panel's fixed look as plain values, which the CircleAskPanel constructor
 * passes to the window once. Each pill carries the control it reports, and controlActivated()
 * turns that into an action.
 */
#include "ask/CircleAskPanel.h"

namespace orbel {

namespace {

constexpr Color kAskBackground{0.055, 0.072, 0.105, 0.97};
constexpr Color kGoldAccent{0.91, 0.75, 0.34, 1};
constexpr Color kPrimaryPillTitle{0.95, 0.81, 0.42, 1};
constexpr double kPillMinWidth = 62;
constexpr double kEscPillMinWidth = 38;

}  // namespace

AskPanelView CircleAskPanel::view() {
    AskPanelView v;
    v.contentSize = kContentSize;
    v.background = kAskBackground;
    v.cornerRadius = 16;
    v.shadow = true;
    v.border = kWhite.withAlpha(0.16);
    v.borderWidth = 1;
    v.inset = 10;

    v.inputRowHeight = 38;
    v.inputRowBackground = kWhite.withAlpha(0.09);
    v.inputRowBorder = kGoldAccent.withAlpha(0.55);
    v.inputRowCornerRadius = 10;
    v.fieldLeading = 10;
    v.fieldToSendGap = 6;
    v.placeholder = "Ask about this… (Enter = Zizeriv)";
    v.placeholderColor = kWhite.withAlpha(0.48);
    v.textColor = kWhite;
    v.insertionPointColor = kGoldAccent;
    v.fontSize = 13.5;
    v.fontWeight = 400;

    v.sendTitle = "→";
    // A 28-point button centred in the 38-point row leaves 5 points above and below, the same as
    // its trailing gap.
    v.sendSide = 28;
    v.sendTrailing = 5;
    v.sendCornerRadius = 7;
    v.sendBackground = kGoldAccent;
    v.sendTitleColor = kAskBackground;
    v.sendFontWeight = 700;

    v.rowGap = 8;
    v.pillSpacing = 6;
    v.pillHeight = 28;
    v.pillCornerRadius = 8;
    v.pillFontSize = 12;
    v.pillFontWeight = 600;
    v.primaryPillBackground = kGoldAccent.withAlpha(0.22);
    v.primaryPillTitle = kPrimaryPillTitle;
    v.secondaryPillBackground = kWhite.withAlpha(0.08);
    v.secondaryPillTitle = kWhite.withAlpha(0.78);
    // At minimum widths the pills and gaps take 3 × 62 + 38 + 3 × 6 = 242 of the 336 points
    // between the insets. The rest can go to the spacer before Esc.
    v.pills = {
        {"Zizeriv", AskPanelControl::explain, true, false, kPillMinWidth},
        {"Why?", AskPanelControl::why, false, false, kPillMinWidth},
        {"Example", AskPanelControl::example, false, false, kPillMinWidth},
        {"Esc", AskPanelControl::close, false, true, kEscPillMinWidth},
    };
    return v;
}

}  // namespace orbel
