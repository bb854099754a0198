/*
 * Checks the panel state's starting values, its change notifications and the sizes islandSize
 * derives from it. The notification tests register an observer, assign to fields and then compare
 * the recorded changes or calls. The size tests fill a fresh state for each case, so no value
 * carries over from one case to the next.
 */
#include "notch/NotchPanelState.h"

#include "notch/ClipListRules.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Makes a clip that runs from 0 to 60 seconds. Only the id and the saved flag vary, because they
// are what these tests tell clips apart by.
NotchRagClip clip(std::string id, bool saved = false) {
    return NotchRagClip{id, "", "", "t", "", 0, 60, false, "u", saved};
}

TEST(NotchPanelState, StartsWithTheDocumentedValues) {
    NotchPanelState state;
    EXPECT_TRUE(state.circlingEnabled);
    EXPECT_FALSE(state.overlayVisible);
    // The default comes from the macro ORBEL_DEFAULT_SERVER_URL, so this holds only in a build
    // that sets it to this address.
    EXPECT_EQ(state.serverURL.get(), "http://127.0.0.1:3003");
    EXPECT_EQ(state.clipFilter.get(), NotchClipFilter::saved);
    EXPECT_DOUBLE_EQ(state.usageRemainingPct, 100.0);
    EXPECT_EQ(state.usageResetLabel.get(), "Resets Mon");
    EXPECT_FALSE(state.accountEmail->has_value());
    EXPECT_TRUE(state.recentClips->empty());
}

TEST(NotchPanelState, EveryAssignmentNotifiesWithTheSpringAroundIt) {
    NotchPanelState state;
    std::vector<Change> heard;
    auto observation = state.observe([&](const Change& change) { heard.push_back(change); });
    state.overlayVisible = true;
    state.overlayVisible = true;  // an equal value is still an assignment
    state.withAnimation(kClipListAnimation, [&] { state.recentClips = {clip("a")}; });
    state.usageRemainingPct = 37.0;
    // Two assignments to overlayVisible, one to recentClips and one to usageRemainingPct make four
    // changes.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].field, "overlayVisible");
    EXPECT_FALSE(heard[1].animation);
    EXPECT_EQ(heard[2].field, "recentClips");
    EXPECT_EQ(heard[2].animation, (Spring{0.34, 0.84}));
    EXPECT_FALSE(heard[3].animation) << "the spring ends with its scope";

    // Dropping the handle ends the observation, so the next assignment leaves the count at four.
    observation.reset();
    state.overlayVisible = false;
    EXPECT_EQ(heard.size(), 4u);
}

TEST(NotchPanelState, AnObserverLeavingWhileOthersAreToldIsNotCalledAgain) {
    NotchPanelState state;
    int secondCalls = 0;
    // Declared before the first observer so that its callback can capture it by reference; it is
    // filled only after that callback is registered.
    Observation second;
    // This callback removes the second observer during the round that is telling both. The zero
    // below needs observers to be told in the order they registered, and a removed one to be
    // skipped at once.
    auto first = state.observe([&](const Change&) { second.reset(); });
    second = state.observe([&](const Change&) { ++secondCalls; });
    state.isExpanded = true;
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotchPanelState, IslandSizes) {
    struct Case {
        const char* what;
        double inset;
        bool expanded, hovering, profile, signedIn, playing;
        int clipsInTab;
        Size size;
    };
    // The sizes are written out rather than computed: three clips without a notch are 276 + 162 +
    // 8 = 446, and nine reach the limit of 492 + 8 = 500.
    const Case cases[] = {
        {"pill", 0, false, false, false, false, false, 0, {226, 32}},
        {"pill hovered", 0, false, true, false, false, false, 0, {242, 32}},
        {"notch pill", 37, false, false, false, false, false, 0, {276, 37}},
        {"notch pill hovered", 37, false, true, false, false, false, 0, {292, 37}},
        {"empty library", 0, true, false, false, false, false, 0, {524, 276}},
        {"one clip", 0, true, false, false, false, false, 1, {524, 338}},
        {"two clips", 0, true, false, false, false, false, 2, {524, 392}},
        {"three clips", 0, true, false, false, false, false, 3, {524, 446}},
        {"nine clips", 0, true, false, false, false, false, 9, {524, 500}},
        {"notch empty library", 32, true, false, false, false, false, 0, {524, 300}},
        {"notch player", 32, true, false, false, false, true, 0, {544, 488}},
        {"player", 0, true, false, false, false, true, 0, {544, 466}},
        {"profile signed out", 0, true, false, true, false, false, 0, {524, 302}},
        {"profile signed in", 0, true, false, true, true, false, 0, {524, 286}},
        {"notch profile signed in", 32, true, false, true, true, false, 0, {524, 308}},
    };
    for (const Case& c : cases) {
        NotchPanelState state;
        state.notchInset = c.inset;
        state.isExpanded = c.expanded;
        state.isHoveringCollapsed = c.hovering;
        state.showingProfile = c.profile;
        if (c.signedIn) state.accountEmail = std::optional<std::string>("a@b.test");
        if (c.playing) state.playingClip = std::optional<NotchRagClip>(clip("p"));
        // A saved clip is in the list in each case. The empty library cases still expect the empty
        // height, which shows that the recent tab leaves saved clips out of the count.
        std::vector<NotchRagClip> list{clip("saved elsewhere", true)};
        for (int i = 0; i < c.clipsInTab; ++i) list.push_back(clip(std::to_string(i)));
        state.recentClips = list;
        state.clipFilter = NotchClipFilter::recent;
        EXPECT_EQ(islandSize(state), c.size) << c.what;
    }
}

TEST(NotchPanelState, ASearchThatHidesEveryRowKeepsTheHeight) {
    NotchPanelState state;
    state.isExpanded = true;
    // The filter keeps its default, saved, so both clips count and the height is 276 + 108 + 8 =
    // 392 before and after the search.
    state.recentClips = std::vector<NotchRagClip>{clip("a", true), clip("b", true)};
    const Size before = islandSize(state);
    state.searchQuery = std::string("nothing matches this");
    EXPECT_EQ(islandSize(state), before);
    EXPECT_EQ(before, (Size{524, 392}));
}

}  // namespace
}  // namespace orbel
