/*
 * Checks what the island shows for a given panel state, without any window. A test sets fields of
 * the shared state, calls bar() to build the whole view model afresh, and reads the pill, header,
 * footer, library, player or profile part from it. A model taken earlier does not follow later
 * changes, so bar() is called again after each change that matters. Fields stay set until the test
 * resets them, and several checks depend on what earlier lines left behind.
 */
#include "notch/NotchBarViewModel.h"
#include "notch/NotchPalette.h"
#include "notch/NotchPanelState.h"

#include <gtest/gtest.h>

#include <array>

namespace orbel {
namespace {

// The id goes into the title and the concept too, so that a search by title can single out one
// clip. The stretch from 65 to 150 seconds is what the labels below show as "1:05–2:30".
NotchRagClip clip(std::string id, bool saved = false, std::string channel = "") {
    return NotchRagClip{id, "v", "concept " + id, "Title " + id, std::move(channel), 65, 150, false, "u", saved};
}

// Ids count up from c0, so a clip's id also tells its place in the list.
std::vector<NotchRagClip> clips(int count, bool saved = false) {
    std::vector<NotchRagClip> list;
    for (int i = 0; i < count; ++i) list.push_back(clip("c" + std::to_string(i), saved));
    return list;
}

// The words of a desktop with Alt and Super keys, so that a translated text differs from the original.
struct AltSuperTerms final : PlatformTerms {
    std::span<const PlatformTerm> table() const override { return kTable; }
    // The second replacement brings its own plus sign, so the key caps read "Super+\", while "Alt"
    // stands alone in "Hold Alt".
    static constexpr std::array<PlatformTerm, 2> kTable{{{"⌥", "Alt"}, {"⌘", "Super+"}}};
};

class NotchViewModelsTest : public ::testing::Test {
protected:
    NotchBarViewModel bar(std::size_t codeDigits = 0) { return NotchBarViewModel::make(state, terms, codeDigits); }
    // Both flags are set before the model is built, because the profile part is optional and is
    // dereferenced here unchecked. They remain set for the rest of the test.
    NotchProfileViewModel profile(std::size_t codeDigits = 0) {
        state.isExpanded = true;
        state.showingProfile = true;
        return *bar(codeDigits).profile;
    }

    // GoogleTest builds a new fixture for each test, so every test starts from the default state.
    NotchPanelState state;
    AltSuperTerms terms;
};

TEST_F(NotchViewModelsTest, TheCollapsedPillCountsClipsUpToNine) {
    EXPECT_FALSE(bar().pill.clipCount) << "only the dot with no clips";
    // Twelve clips show a plain "9", with no sign that there are more.
    state.recentClips = clips(12);
    EXPECT_EQ(bar().pill.clipCount, "9");
    state.recentClips = clips(3);
    EXPECT_EQ(bar().pill.clipCount, "3");
    EXPECT_EQ(bar().content, NotchContent::collapsedPill);
}

TEST_F(NotchViewModelsTest, PausingTurnsTheDotGrayTheHeaderToPausedAndTheFooterToResume) {
    EXPECT_EQ(bar().pill.dotColor, NotchPalette::kGreen);
    EXPECT_EQ(bar().header.statusText, "Ready");
    EXPECT_EQ(bar().footer.gestureButton.text, "Pause Alt");
    state.circlingEnabled = false;
    const auto model = bar();
    EXPECT_EQ(model.pill.dotColor, NotchPalette::kGray.withAlpha(0.5));
    EXPECT_EQ(model.header.statusText, "Paused");
    EXPECT_EQ(model.footer.gestureButton.symbol, "play.fill");
    EXPECT_EQ(model.footer.gestureButton.text, "Resume Alt");
}

TEST_F(NotchViewModelsTest, TheUsageLineRoundsHalvesAwayFromZeroAndColoursTheMeter) {
    struct Case {
        double pct;
        const char* line;
        Color color;
        double fraction;
    };
    // The colour follows the rounded percentage: 15.4 becomes 15 and is red, 15.5 becomes 16 and
    // is orange, and 35.5 becomes 36 and is gold. The fraction uses the unrounded value, 0.154 for
    // 15.4, and is held between 0.02 and 1, so an empty meter still shows a sliver. The text is
    // not held to 0 to 100, but a huge value stops at the largest signed 64-bit integer.
    const std::vector<Case> cases = {
        {15.5, "16% left · Resets Mon", NotchPalette::kOrange, 0.155},
        {15.4, "15% left · Resets Mon", NotchPalette::kMeterRed, 0.154},
        {15, "15% left · Resets Mon", NotchPalette::kMeterRed, 0.15},
        {35, "35% left · Resets Mon", NotchPalette::kOrange, 0.35},
        {35.4, "35% left · Resets Mon", NotchPalette::kOrange, 0.354},
        {35.5, "36% left · Resets Mon", NotchPalette::kGold, 0.355},
        {0, "0% left · Resets Mon", NotchPalette::kMeterRed, 0.02},
        {-2.5, "-3% left · Resets Mon", NotchPalette::kMeterRed, 0.02},
        {140, "140% left · Resets Mon", NotchPalette::kGold, 1},
        {1e300, "9223372036854775807% left · Resets Mon", NotchPalette::kGold, 1},
    };
    state.isExpanded = true;
    for (const Case& c : cases) {
        state.usageRemainingPct = c.pct;
        const auto model = bar();
        EXPECT_EQ(model.usageMeter.usageText, c.line) << c.pct;
        EXPECT_EQ(model.usageMeter.color, c.color) << c.pct;
        // The fraction comes from floating-point arithmetic, so this comparison allows a few units
        // in the last place.
        EXPECT_DOUBLE_EQ(model.usageMeter.fraction, c.fraction) << c.pct;
    }
}

TEST_F(NotchViewModelsTest, ContentHintChipsAndMeterFollowTheExpandedState) {
    state.isExpanded = true;
    auto model = bar();
    EXPECT_EQ(model.content, NotchContent::library);
    EXPECT_TRUE(model.showsHintChips);
    EXPECT_TRUE(model.showsUsageMeter);
    ASSERT_EQ(model.hintChips.size(), 3u);
    EXPECT_EQ(model.hintChips[0].keyCap, "Hold Alt");
    EXPECT_EQ(model.hintChips[1].keyCap, "Super+↑↓←→");
    EXPECT_EQ(model.hintChips[2].keyCap, "Super+\\");
    EXPECT_EQ(model.hintChips[2].label, "Show / Hide");

    // A playing clip replaces the library while the island is expanded, and the hint chips and the
    // meter go with it.
    state.playingClip = clip("a");
    model = bar();
    EXPECT_EQ(model.content, NotchContent::player);
    EXPECT_FALSE(model.showsHintChips);
    EXPECT_FALSE(model.showsUsageMeter);
    EXPECT_EQ(model.island.islandSize, (Size{544, 466}));

    // The clip is still playing here, so this also proves that the profile pane wins over the
    // player.
    state.showingProfile = true;
    model = bar();
    EXPECT_EQ(model.content, NotchContent::profile);
    EXPECT_EQ(model.header.profileButton.text, "Clips");
    EXPECT_TRUE(model.header.profileButtonAccented);
}

TEST_F(NotchViewModelsTest, TheHeaderAndFooterReadTheAccountAndTheServer) {
    // With no account e-mail the button invites to sign in; setting the e-mail below is enough to
    // turn it into the profile button and fill its symbol.
    EXPECT_EQ(bar().header.profileButton.text, "Sign in");
    EXPECT_EQ(bar().header.profileButton.symbol, "person.crop.circle");
    state.accountEmail = "ada@uni.example";
    state.serverURL = "http://127.0.0.1:4000";
    state.overlayVisible = true;
    const auto model = bar();
    EXPECT_EQ(model.header.profileButton.text, "Profile");
    EXPECT_EQ(model.header.profileButton.symbol, "person.crop.circle.fill");
    EXPECT_EQ(model.footer.serverTooltip, "Server: http://127.0.0.1:4000");
    EXPECT_EQ(model.footer.hudButton.text, "Hide HUD");
    EXPECT_EQ(model.footer.accessibility.color, NotchPalette::kOrange);
}

TEST_F(NotchViewModelsTest, TheIslandLookMorphsWithTheState) {
    auto look = bar().island;
    EXPECT_EQ(look.frameSize, (Size{246, 32}));
    EXPECT_DOUBLE_EQ(look.glowOpacity, 0);
    state.isHoveringCollapsed = true;
    look = bar().island;
    // Hovering widens the collapsed island by 16, from 246 to 262, and leaves its height at 32.
    EXPECT_EQ(look.frameSize, (Size{262, 32}));
    EXPECT_DOUBLE_EQ(look.glowOpacity, 0.11);
    EXPECT_DOUBLE_EQ(look.outlineMiddleOpacity, 0.14);
    EXPECT_DOUBLE_EQ(look.outlineBottomOpacity, 0.06);
    // Hovering is switched off first, so that the expanded look is measured on its own.
    state.isHoveringCollapsed = false;
    state.isExpanded = true;
    look = bar().island;
    EXPECT_EQ(look.frameSize, (Size{552, 276}));
    EXPECT_DOUBLE_EQ(look.bottomRadius, 26);
    EXPECT_DOUBLE_EQ(look.shadowRadius, 26);
}

TEST_F(NotchViewModelsTest, TheListShowsTabsSearchRowsAndEmptyTexts) {
    // Both clips are saved, so the Recent tab counts 0 even though they sit in recentClips: that
    // tab leaves saved clips out.
    state.recentClips = {clip("s1", true), clip("s2", true)};
    state.clipFilter = NotchClipFilter::recent;
    auto list = bar().library;
    EXPECT_EQ(list.savedTab.count, "2");
    EXPECT_EQ(list.savedTab.name, "★ Saved");
    EXPECT_EQ(list.recentTab.count, "0");
    EXPECT_TRUE(list.recentTab.selected);
    EXPECT_FALSE(list.showsSearchField);
    EXPECT_FALSE(list.showsClearRecent);
    EXPECT_EQ(list.emptyText, "Hold Alt and circle any formula — matched lecture clips land here.");

    state.clipFilter = NotchClipFilter::saved;
    // The query holds a symbol that the terms table would turn into "Alt". It must come back
    // unchanged, blanks included, because it is the user's text and not one of the island's own.
    state.searchQuery = "  no ⌥ such ";
    list = bar().library;
    EXPECT_TRUE(list.showsSearchField) << "the tab holds clips before searching";
    EXPECT_TRUE(list.showsSearchClear);
    EXPECT_EQ(list.emptyText, "No clips matching \"  no ⌥ such \".") << "the query exactly as typed";

    // The query is cleared together with the clips, so the text for an empty tab appears and not
    // the one for a failed search.
    state.searchQuery = "";
    state.recentClips = {};
    EXPECT_EQ(bar().library.emptyText,
              "No saved clips yet — star any clip (☆) to keep it right here in your Notch.");
}

TEST_F(NotchViewModelsTest, TheScrollAreaShowsUpToFourRows) {
    state.clipFilter = NotchClipFilter::recent;
    state.recentClips = clips(6);
    auto list = bar().library;
    EXPECT_EQ(list.rows.size(), 6u);
    // A row takes 54, so six rows stop at four times 54, which is 216, and the two rows below need
    // 108. All six rows are still in the model; just the visible height is limited.
    EXPECT_DOUBLE_EQ(list.scrollHeight, 216);
    EXPECT_TRUE(list.showsClearRecent);
    EXPECT_FALSE(list.emptyText);
    state.recentClips = clips(2);
    EXPECT_DOUBLE_EQ(bar().library.scrollHeight, 108);
}

TEST_F(NotchViewModelsTest, AHugeLibraryShowsItsFirstRowsAndSearchFindsTheOthers) {
    state.clipFilter = NotchClipFilter::recent;
    state.recentClips = clips(400);
    auto list = bar().library;
    // The cap cuts the rows after c49, but the tab goes on counting all 400 clips.
    ASSERT_EQ(list.rows.size(), NotchClipListViewModel::kMaxRows);
    EXPECT_EQ(list.rows.front().clip.id, "c0");
    EXPECT_EQ(list.rows.back().clip.id, "c49");
    EXPECT_EQ(list.recentTab.count, "400");
    // Clip c399 lies far beyond the capped rows, so finding it shows that the search runs over the
    // whole library before the cap is applied.
    state.searchQuery = "Title c399";
    list = bar().library;
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].clip.id, "c399");
}

TEST_F(NotchViewModelsTest, RowsCarryTheirClipLabelsAndTooltips) {
    state.clipFilter = NotchClipFilter::saved;
    state.recentClips = {clip("a", true, "MIT"), clip("b", true)};
    const auto rows = bar().library.rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].clip.id, "a");
    // The separator is part of the channel label, so a clip with an empty channel has no label at
    // all instead of a lone dot.
    EXPECT_EQ(rows[0].channel, "· MIT");
    EXPECT_FALSE(rows[1].channel);
    EXPECT_EQ(rows[0].rangeLabel, "1:05–2:30");
    EXPECT_EQ(rows[0].starSymbol, "star.fill");
    EXPECT_EQ(rows[0].starTooltip, "Remove from Saved");
    EXPECT_DOUBLE_EQ(rows[0].playTileOpacity(false), 0.2);
    EXPECT_DOUBLE_EQ(rows[0].playTileOpacity(true), 0.28);
    EXPECT_EQ(rows[0].playTooltip, "Watch right inside the Notch");
}

TEST_F(NotchViewModelsTest, ThePlayerShowsItsPositionOnlyWithSomewhereToStep) {
    state.isExpanded = true;
    state.clipFilter = NotchClipFilter::recent;
    // With a single clip there is nowhere to step to, hence no position text.
    state.recentClips = {clip("a")};
    state.playingClip = clip("a");
    auto player = *bar().player;
    EXPECT_FALSE(player.positionText);
    EXPECT_EQ(player.saveText, "Save");
    EXPECT_EQ(player.replayLabel, "1:05–2:30");
    state.recentClips = {clip("a"), clip("b"), clip("c")};
    // The position is shown counting from one, so "1/3" agrees with the index 0 that stepIndex
    // gives for a clip that is not in the list.
    state.playingClip = clip("gone");
    EXPECT_EQ(bar().player->positionText, "1/3") << "a clip not in the list counts as the first";
}

TEST_F(NotchViewModelsTest, TheProfilePaneLayouts) {
    auto pane = profile();
    EXPECT_EQ(pane.layout, NotchProfileLayout::emailEntry);
    EXPECT_EQ(pane.title, "Sign in to your Orbel profile");
    EXPECT_FALSE(pane.sendEnabled) << "empty e-mail";
    state.profileEmailInput = "   ";
    EXPECT_FALSE(profile().sendEnabled) << "blanks only";
    // Blanks around the address do not block sending, and the code entry subtitle further down
    // shows the address without them.
    state.profileEmailInput = " ada@uni.example ";
    EXPECT_TRUE(profile().sendEnabled);
    state.profileBusy = true;
    EXPECT_FALSE(profile().sendEnabled);
    EXPECT_EQ(profile().sendText, "Sending…");
    state.profileBusy = false;

    // A pending challenge id is what moves the pane from e-mail entry to code entry.
    state.profileChallengeId = "ch";
    state.profileDevCode = "12345678";
    // The argument is the number of digits typed so far: 7 is too few, while 8 and 9 both enable
    // the button, so the rule is at least eight.
    pane = profile(7);
    EXPECT_EQ(pane.layout, NotchProfileLayout::codeEntry);
    EXPECT_EQ(pane.title, "Enter your 8-digit email code");
    EXPECT_EQ(pane.subtitle, "Check ada@uni.example for your 8-digit code.");
    EXPECT_EQ(pane.devCodeHint, "Local code: 12345678");
    EXPECT_FALSE(pane.verifyEnabled);
    EXPECT_TRUE(profile(8).verifyEnabled);
    EXPECT_TRUE(profile(9).verifyEnabled);

    // The challenge id and the local code are still set from above, which makes this a check of
    // precedence.
    state.accountEmail = "ada@uni.example";
    pane = profile();
    EXPECT_EQ(pane.layout, NotchProfileLayout::signedIn) << "the account wins over a pending challenge";
    EXPECT_EQ(pane.accountEmail, "ada@uni.example");
    EXPECT_FALSE(pane.devCodeHint) << "the hint belongs to code entry";
}

TEST_F(NotchViewModelsTest, TheProfileMessageLineAndUsageCard) {
    EXPECT_FALSE(profile().message);
    state.profileStatus = "Signed out.";
    EXPECT_EQ(profile().message->color, NotchPalette::kStatusText);
    // The status text is still set, so the error has to win over it in both wording and colour.
    state.profileError = "Enter all 8 digits.";
    EXPECT_EQ(profile().message->text, "Enter all 8 digits.");
    EXPECT_EQ(profile().message->color, NotchPalette::kErrorText);

    struct Case {
        double pct;
        const char* line;
        double widthOf300;
    };
    // The bar uses the unrounded percentage: 15.4% of 300 is 46.2, although the text says 15%.
    // Zero and negative values keep 2% of the width, here 6, and values above 100 stop at the full
    // width.
    const std::vector<Case> cases = {
        {15.4, "15% left · Resets Mon", 46.2}, {0, "0% left · Resets Mon", 6},  {-4, "-4% left · Resets Mon", 6},
        {100, "100% left · Resets Mon", 300},  {250, "250% left · Resets Mon", 300},
    };
    state.accountEmail = "a@b.example";
    for (const Case& c : cases) {
        state.usageRemainingPct = c.pct;
        const auto pane = profile();
        EXPECT_EQ(pane.usageText, c.line) << c.pct;
        EXPECT_NEAR(pane.barWidth(300), c.widthOf300, 1e-9) << c.pct;
    }
}

}  // namespace
}  // namespace orbel
