/*
 * Drives the island's controller through a simulated desktop and checks its state, its window and
 * its callbacks. Input comes in two ways: pointer events sent through the simulated monitors, and
 * view actions taken from the window. Both mostly take effect on the main loop, so the helpers run
 * it before a test looks at the result. Time moves only when a test advances the loop, which makes
 * the collapse delay exact. Coordinates have y growing upwards, so a point below the screen's top
 * is written as 900 minus a distance.
 */
#include "notch/NotchPanelController.h"

#include "notch/NotchTestBed.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// The id also forms the video id, so clip("a") is played from an embed address containing "vida".
// Two calls with the same arguments give equal contents, which lets a test pass a fresh copy
// instead of the one in the list.
NotchRagClip clip(std::string id, bool saved = false) {
    return NotchRagClip{id, "vid" + id, "concept " + id, "title " + id, "", 10, 70, false, "u", saved};
}

// Members of a derived class are destroyed before its bases, so the controller goes before the
// test bed whose services it refers to.
class NotchPanelControllerTest : public ::testing::Test, protected NotchTestBed {
protected:
    NotchPanelControllerTest() {
        controller = makeController();
        // The callbacks are set only after creation, so the counters leave out anything that
        // happens while the controller is being built.
        controller->onWillExpand = [this] { ++willExpand; };
        controller->onRefreshAccount = [this] { ++refreshes; };
    }

    // The pointer moves to p somewhere else on the desktop; the rule runs on the main loop.
    void moveTo(Point p) {
        // The event carries just its type here, so the pointer has to be in place before it is
        // sent.
        sim.screens.movePointer(p);
        sim.eventMonitors.sendElsewhere({EventType::mouseMoved});
        sim.mainLoop.runPending();
    }
    void clickAt(Point p) {
        sim.screens.movePointer(p);
        sim.eventMonitors.sendElsewhere({EventType::leftMouseDown});
        sim.mainLoop.runPending();
    }
    // Takes the actions from the window, as a view would, then runs the loop so that the render
    // the press asked for has happened. Several presses in one lambda share a single run at its
    // end.
    void act(const std::function<void(const NotchBarActions&)>& press) {
        press(window->actions);
        sim.mainLoop.runPending();
    }
    NotchPanelState& state() { return controller->state; }

    // Refers to the simulator's own record, so it grows as taps are played and is not a copy taken
    // at construction.
    std::vector<HapticPattern>& haptics = sim.haptics.played;
    std::shared_ptr<NotchPanelController> controller;
    int willExpand = 0;
    int refreshes = 0;
};

constexpr Point kFarAway{100, 100};
constexpr Point kInTrigger{720, 880};
// Comes to x = 567. The trigger begins at 720 - 133 = 587 and the near area at 587 - 36 = 551, so
// the point lies between the two.
constexpr Point kNearOnly{720 - 133 - 20, 880};  // left of the 266-wide trigger, inside the 36-point margin

TEST_F(NotchPanelControllerTest, AHugeLibraryIsKeptUpToItsFirstClips) {
    std::vector<NotchRagClip> library;
    // Saved and unsaved clips alternate, so the expected ids 0 to 499 show that the cut follows
    // list order and ignores whether a clip is saved.
    for (int i = 0; i < 10000; ++i) library.push_back(clip(std::to_string(i), i % 2 == 0));
    controller->setRecentClips(library);
    ASSERT_EQ(state().recentClips->size(), NotchPanelController::kMaxKeptClips);
    EXPECT_EQ(state().recentClips->front().id, "0");
    EXPECT_EQ(state().recentClips->back().id, std::to_string(NotchPanelController::kMaxKeptClips - 1));
}

TEST_F(NotchPanelControllerTest, HangsTheCanvasFromTheTopCentreAndShowsTheCollapsedPill) {
    // The origin is the lower left corner: half of 604 left of the centre gives x = 418, and 540
    // below the top gives y = 360.
    EXPECT_EQ(window->frame(), (Rect{720 - 302, 900 - 540, 604, 540}));
    EXPECT_GE(window->orderedFront, 1);
    EXPECT_EQ(window->shown().content, NotchContent::collapsedPill);
    EXPECT_EQ(sim.eventMonitors.globalCount(), 2);
    EXPECT_EQ(sim.eventMonitors.localCount(), 2);
    // This has to be the last strong reference. A monitor or action that kept the controller alive
    // would leave the counts above zero.
    controller.reset();
    EXPECT_EQ(sim.eventMonitors.globalCount() + sim.eventMonitors.localCount(), 0);
}

TEST_F(NotchPanelControllerTest, HoverWidensNearTheNotchOpensInTheTriggerAndClosesAfterTheDelay) {
    moveTo(kNearOnly);
    EXPECT_TRUE(state().isHoveringCollapsed);
    // The springs are written as numbers, so changing a constant in the header fails here and has
    // to be a deliberate choice.
    EXPECT_EQ(window->renders.back().animation, (Spring{0.24, 0.78}));
    // Hovering adds 16 to the width of the collapsed 226 × 32 pill and leaves its height alone.
    EXPECT_EQ(islandSize(state()), (Size{242, 32}));
    const auto rendersWhileNear = window->renders.size();
    moveTo({kNearOnly.x + 1, kNearOnly.y});
    EXPECT_EQ(window->renders.size(), rendersWhileNear) << "no change, no animation";

    moveTo(kInTrigger);
    EXPECT_TRUE(state().isExpanded);
    EXPECT_FALSE(state().isHoveringCollapsed);
    EXPECT_FALSE(controller->pinnedOpen);
    // Opening by hover announces itself once and gives one tap; the widening before it gave none,
    // as the haptics list below shows.
    EXPECT_EQ(willExpand, 1);
    EXPECT_EQ(haptics, std::vector{HapticPattern::alignment});

    // The library with no clips is 524 × 276; leaving it grown by 18 starts the collapse.
    moveTo({720, 900 - 276 - 17});
    EXPECT_FALSE(controller->hasPendingCollapse());
    moveTo({720, 900 - 276 - 19});
    EXPECT_TRUE(controller->hasPendingCollapse());
    // 0.3 is short of the 0.34 delay, so the collapse is still pending when the pointer returns.
    // The full second afterwards would fire it if the return had not cancelled it.
    sim.mainLoop.advance(0.3);
    moveTo(kInTrigger);  // back within the delay
    sim.mainLoop.advance(1);
    EXPECT_TRUE(state().isExpanded);

    moveTo(kFarAway);
    moveTo({kFarAway.x + 5, kFarAway.y});  // every move replaces the pending collapse
    // A single timer must be left after two moves; a leftover one could close the island after the
    // pointer had come back.
    EXPECT_EQ(sim.mainLoop.activeTimerCount(), 1);
    // 0.33 stops just before the delay ends, and the next 0.02 brings the total to 0.35, just past
    // it.
    sim.mainLoop.advance(0.33);
    EXPECT_TRUE(state().isExpanded);
    sim.mainLoop.advance(0.02);
    EXPECT_FALSE(state().isExpanded);
    EXPECT_EQ(window->renders.back().animation, (Spring{0.3, 0.86}));
}

TEST_F(NotchPanelControllerTest, AClickOnThePillPinsItOpenUntilAClickOutside) {
    act([](auto& a) { a.onExpandToggle(); });
    EXPECT_TRUE(state().isExpanded);
    EXPECT_TRUE(controller->pinnedOpen);
    EXPECT_EQ(window->activations, 1);
    moveTo(kFarAway);
    sim.mainLoop.advance(1);
    EXPECT_TRUE(state().isExpanded) << "pinned";

    // The click margin is smaller than the one for leaving: the grown edge is at 614, so 615
    // counts as inside and 613 as outside.
    clickAt({720, 900 - 276 - 9});  // within the island grown by 10
    EXPECT_TRUE(state().isExpanded);
    clickAt({720, 900 - 276 - 11});
    EXPECT_FALSE(state().isExpanded);
    EXPECT_FALSE(controller->pinnedOpen);
}

TEST_F(NotchPanelControllerTest, ATapOnThePillJustOpenedByHoverPinsItInsteadOfClosingIt) {
    moveTo(kInTrigger);
    ASSERT_TRUE(state().isExpanded);
    // A plain toggle would close the island here, because hover has already expanded it. This
    // action looks at the present state and only pins when the island is open.
    act([](auto& a) { a.onCollapsedIslandTap(); });  // the pill the pointer hit had not yet been redrawn
    EXPECT_TRUE(state().isExpanded);
    EXPECT_TRUE(controller->pinnedOpen);
    moveTo(kFarAway);
    sim.mainLoop.advance(1);
    EXPECT_TRUE(state().isExpanded);

    // Closes the island while the pointer is far away, so the following tap meets a truly
    // collapsed pill and hover cannot be what opens it.
    act([](auto& a) { a.onExpandToggle(); });
    act([](auto& a) { a.onCollapsedIslandTap(); });
    EXPECT_TRUE(state().isExpanded) << "on the collapsed island it is the expand toggle";
    EXPECT_TRUE(controller->pinnedOpen);
}

TEST_F(NotchPanelControllerTest, APlayingClipOrAPendingChallengeKeepsTheIslandOpenOnOutsideClicks) {
    controller->setRecentClips({clip("a"), clip("b")});
    act([](auto& a) { a.onPlayClip(clip("a")); });
    EXPECT_TRUE(controller->pinnedOpen);
    EXPECT_EQ(islandSize(state()), (Size{544, 466}));
    // Neither the click nor the leaving pointer may close it: the playing clip blocks the first,
    // and the pin set by playing blocks the second.
    clickAt(kFarAway);
    moveTo(kFarAway);
    sim.mainLoop.advance(1);
    EXPECT_TRUE(state().isExpanded);
    act([](auto& a) { a.onStopClip(); });
    EXPECT_TRUE(state().isExpanded) << "stopping keeps it open";
    EXPECT_TRUE(controller->pinnedOpen);

    act([](auto& a) { a.onOpenAccount(); });
    // Set directly on the state to stand for a code entry in progress. Once it is cleared below,
    // the same click closes both the pane and the island.
    state().profileChallengeId = "challenge";
    clickAt(kFarAway);
    EXPECT_TRUE(state().showingProfile);
    state().profileChallengeId = std::nullopt;
    clickAt(kFarAway);
    EXPECT_FALSE(state().isExpanded);
    EXPECT_FALSE(state().showingProfile);
}

// A click on Library lands low in the player, where the shorter list does not reach: its press is seen before its
// release stops the clip, and the rule runs after both.
TEST_F(NotchPanelControllerTest, LibraryInThePlayerGoesBackToTheListEvenWhereTheListIsShorter) {
    controller->setRecentClips({clip("a")});
    // Playing pins the island whichever way it was opened, so both rounds must end alike.
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "opened by a click" : "opened by hover");
        if (pinned) {
            act([](auto& a) { a.onExpandToggle(); });
        } else {
            moveTo(kInTrigger);
        }
        act([](auto& a) { a.onPlayClip(clip("a")); });
        // Comes to (488, 494). The player reaches down to 434 and contains it, but the one-clip
        // list, 338 high, ends at 562, or 552 with the click margin. Judged against the list
        // alone, this press would count as outside.
        const Point library{720 - 544 / 2 + 40, 900 - 466 + 60};
        ASSERT_LT(library.y, 900 - 338 - 10) << "below the list's island";
        sim.screens.movePointer(library);
        sim.eventMonitors.sendToOwnWindow({EventType::leftMouseDown});
        // Called directly and not through act, which would run the loop at once. The press and the
        // stop must both be in before the click rule gets its turn.
        window->actions.onStopClip();
        sim.mainLoop.runPending();
        EXPECT_TRUE(state().isExpanded);
        EXPECT_EQ(window->shown().content, NotchContent::library);
        // Collapses the island so that the next round starts from the pill.
        act([](auto& a) { a.onExpandToggle(); });
        ASSERT_FALSE(state().isExpanded);
    }
}

TEST_F(NotchPanelControllerTest, TheProfileToggleOpensClearsAndClosesThePane) {
    act([](auto& a) { a.onPlayClip(clip("a")); });
    // Leftovers from an earlier visit. Opening the pane must drop the two messages but keep the
    // challenge, or the user would lose a sign-in that is waiting for its code.
    state().profileError = "old";
    state().profileStatus = "older";
    state().profileChallengeId = "pending";
    act([](auto& a) { a.onOpenAccount(); });
    EXPECT_TRUE(state().showingProfile);
    // The arrow reaches through the observable to the optional it holds, so this asks whether a
    // clip is playing.
    EXPECT_FALSE(state().playingClip->has_value());
    EXPECT_FALSE(state().profileError->has_value());
    EXPECT_FALSE(state().profileStatus->has_value());
    EXPECT_TRUE(state().profileChallengeId->has_value()) << "code entry survives";
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(controller->pinnedOpen);
    EXPECT_EQ(window->shown().content, NotchContent::profile);
    // Opening the pane ends the clip, so the player's page must go too and not play on behind it.
    EXPECT_EQ(window->playerDiscards, 1);

    act([](auto& a) { a.onOpenAccount(); });
    EXPECT_FALSE(state().showingProfile);
    EXPECT_TRUE(state().isExpanded) << "closing the pane leaves it open";
    // With the pin gone, the island follows the hover rules again and closes once the pointer
    // leaves.
    EXPECT_FALSE(controller->pinnedOpen);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(NotchPanelControllerTest, TheActiveBandFollowsTheIslandAtEverySize) {
    struct Case {
        const char* what;
        std::function<void()> enter;
        Size island;
    };
    // The steps build on one another, so their order matters: each starts from the state the last
    // one left, and opening the profile is what ends the clip.
    const std::vector<Case> cases = {
        {"collapsed", [] {}, {226, 32}},
        {"hovered", [&] { moveTo(kNearOnly); }, {242, 32}},
        {"library", [&] { moveTo(kInTrigger); }, {524, 276}},
        {"player", [&] { act([](auto& a) { a.onPlayClip(clip("a")); }); }, {544, 466}},
        {"profile", [&] { act([](auto& a) { a.onOpenAccount(); }); }, {524, 302}},
    };
    for (const Case& c : cases) {
        c.enter();
        // The band is in canvas coordinates and 14 wider than the island on each side. Collapsed:
        // x = (604 - 226) / 2 - 14 = 175, y = 508, 254 wide and 32 high. Clicks elsewhere on the
        // canvas fall through, so a stale band would block or lose them.
        const Rect expected{(604 - c.island.width) / 2 - 14, 540 - c.island.height, c.island.width + 28,
                            c.island.height};
        EXPECT_EQ(window->activeRects.back(), expected) << c.what;
        const auto& view = controller->hostingView();
        EXPECT_TRUE(view.hitTest({302, 539})) << c.what;
        EXPECT_TRUE(view.hitTest({expected.minX(), 539})) << c.what << ": the ear allowance";
        EXPECT_FALSE(view.hitTest({expected.minX() - 0.5, 539})) << c.what;
        EXPECT_FALSE(view.hitTest({302, 540 - c.island.height - 20})) << c.what << ": 20 points below";
    }
}

TEST_F(NotchPanelControllerTest, SelectingTheSelectedTabDoesNothing) {
    controller->setRecentClips({clip("a", true)});
    // Lets the render caused by the new list happen first; otherwise it would be counted against
    // the tab press.
    sim.mainLoop.runPending();
    const auto renders = window->renders.size();
    act([](auto& a) { a.onFilterChanged(NotchClipFilter::saved); });
    EXPECT_TRUE(haptics.empty());
    EXPECT_EQ(window->renders.size(), renders);

    act([](auto& a) { a.onFilterChanged(NotchClipFilter::recent); });
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::recent);
    EXPECT_EQ(haptics, std::vector{HapticPattern::alignment});
    EXPECT_EQ(window->renders.back().animation, (Spring{0.32, 0.82}));
}

TEST_F(NotchPanelControllerTest, SteppingWalksTheTabAndWrapsAround) {
    controller->setRecentClips({clip("a"), clip("b"), clip("c"), clip("s", true)});
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::saved);
    // The list holds a saved clip, so the Saved tab stayed selected. The switch leaves a, b and c
    // to step through, which is why c shows as 3/3.
    state().clipFilter = NotchClipFilter::recent;
    act([](auto& a) { a.onPlayClip(clip("c")); });
    EXPECT_EQ(window->shown().player->positionText, "3/3");
    act([](auto& a) { a.onStepClip(+1); });
    EXPECT_EQ(state().playingClip->value().id, "a");
    act([](auto& a) { a.onStepClip(-1); });
    act([](auto& a) { a.onStepClip(-1); });
    EXPECT_EQ(state().playingClip->value().id, "b");
    // One play and three steps: each raises the counter, which is what makes the player load
    // again.
    EXPECT_EQ(state().playNonce.get(), 4);
    EXPECT_EQ(window->renders.back().animation, (Spring{0.36, 0.82}));

    // On the Saved tab with nothing saved, every clip is in the list.
    controller->setRecentClips({clip("a"), clip("b")});
    state().clipFilter = NotchClipFilter::saved;
    // Clip b is still playing and is last in the new list, so one step forward wraps to a.
    act([](auto& a) { a.onStepClip(+1); });
    EXPECT_EQ(state().playingClip->value().id, "a");
}

TEST_F(NotchPanelControllerTest, ThePlayerReloadsOnlyWhenTheClipOrTheCounterChanges) {
    controller->setRecentClips({clip("a"), clip("b")});
    std::vector<NotchRagClip> saveCalls;
    controller->onToggleSaveClip = [&](const NotchRagClip& c) { saveCalls.push_back(c); };
    act([](auto& a) { a.onPlayClip(clip("a")); });
    ASSERT_EQ(window->playerLoads.size(), 1u);
    EXPECT_EQ(window->playerLoads[0].baseURL, "https://www.youtube.com");
    EXPECT_NE(window->playerLoads[0].html.find("https://www.youtube-nocookie.com/embed/vida?"), std::string::npos);

    act([](auto& a) { a.onToggleSaveClip(clip("a")); });
    // The playing clip is marked at once in the island's own state, without waiting for an answer
    // to the callback.
    EXPECT_TRUE(state().playingClip->value().saved);
    EXPECT_EQ(window->shown().player->saveText, "Saved");
    EXPECT_EQ(window->playerLoads.size(), 1u) << "saving does not reload";
    ASSERT_EQ(saveCalls.size(), 1u);
    EXPECT_FALSE(saveCalls[0].saved) << "the callback gets the clip as it was";

    // The clip is unchanged, so only the counter can bring about this second load.
    act([](auto& a) { a.onReplayClip(); });
    EXPECT_EQ(window->playerLoads.size(), 2u);
    // Changing the search causes a render that has nothing to do with the player; reloading on it
    // would interrupt the video.
    state().searchQuery = "x";
    sim.mainLoop.runPending();
    EXPECT_EQ(window->playerLoads.size(), 2u);

    // Closing discards the page; playing the same clip again loads it afresh.
    act([](auto& a) { a.onStopClip(); });
    EXPECT_EQ(window->playerDiscards, 1);
    act([](auto& a) { a.onPlayClip(clip("a")); });
    EXPECT_EQ(window->playerLoads.size(), 3u);
}

// Only the frame of the page that shows now counts; a new load starts with a clean slate, and so does the next play.
TEST_F(NotchPanelControllerTest, APageThatCannotLoadItsVideoSaysSoWithTheAddressTried) {
    controller->setRecentClips({clip("a"), clip("b")});
    act([](auto& a) { a.onPlayClip(clip("a")); });
    ASSERT_EQ(window->playerLoads.size(), 1u);
    const std::string address = window->playerLoads[0].frameAddress;
    EXPECT_TRUE(address.starts_with("https://www.youtube-nocookie.com/embed/vida?")) << address;
    EXPECT_NE(window->playerLoads[0].html.find("src=\"" + address + "\""), std::string::npos);
    EXPECT_FALSE(window->shown().player->unreachableText);

    // Same host but a different address: only a failure of the exact frame address counts.
    act([](auto& a) { a.onPlayerLoadFailed("https://www.youtube-nocookie.com/s/player/base.js"); });
    EXPECT_FALSE(window->shown().player->unreachableText) << "a part of the video's page";
    act([&](auto& a) { a.onPlayerLoadFailed(address); });
    EXPECT_EQ(window->shown().player->unreachableText,
              "This clip cannot load: " + address + " could not be reached.");

    act([](auto& a) { a.onReplayClip(); });
    EXPECT_FALSE(window->shown().player->unreachableText) << "tried again";
    act([](auto& a) { a.onStepClip(+1); });
    // A late report about clip a arrives while b is showing, so it must not put the message on b.
    act([&](auto& a) { a.onPlayerLoadFailed(address); });
    EXPECT_FALSE(window->shown().player->unreachableText) << "the page before";
    // This failure does belong to b's page, which gives the stop and the new play something to
    // clear.
    act([&](auto& a) { a.onPlayerLoadFailed(window->playerLoads.back().frameAddress); });
    act([](auto& a) { a.onStopClip(); });
    act([](auto& a) { a.onPlayClip(clip("b")); });
    EXPECT_FALSE(window->shown().player->unreachableText) << "played afresh";
}

TEST_F(NotchPanelControllerTest, DeletingThePlayingClipClosesThePlayerFirst) {
    std::vector<std::optional<NotchRagClip>> playingAtCall;
    // Copies the playing clip at the moment of the call, since looking afterwards could not tell
    // whether the player closed before or after the callback.
    controller->onDeleteClip = [&](const NotchRagClip&) { playingAtCall.push_back(state().playingClip); };
    act([](auto& a) { a.onPlayClip(clip("a")); });
    act([](auto& a) { a.onDeleteClip(clip("b")); });
    act([](auto& a) { a.onDeleteClip(clip("a")); });
    ASSERT_EQ(playingAtCall.size(), 2u);
    EXPECT_TRUE(playingAtCall[0].has_value());
    EXPECT_FALSE(playingAtCall[1].has_value());
    EXPECT_EQ(window->renders.back().animation, (Spring{0.3, 0.84}));
}

TEST_F(NotchPanelControllerTest, ActionsPlayTheirHapticsAndCallTheirCallbacks) {
    std::vector<std::string> calls;
    controller->onToggleOverlay = [&] { calls.push_back("overlay"); };
    controller->onToggleCircling = [&](bool on) { calls.push_back(on ? "circling on" : "circling off"); };
    controller->onClearClips = [&] { calls.push_back("clear"); };
    // The names cross over: this callback is reached by the action onOpenSetupGuide, while the
    // action onOpenAccount toggles the profile pane.
    controller->onOpenAccount = [&] { calls.push_back("setup guide"); };
    controller->onEditServer = [&] { calls.push_back("server"); };
    controller->onQuit = [&] { calls.push_back("quit"); };
    controller->onOpenAccessibility = [&] { calls.push_back("ax"); };
    act([](auto& a) {
        a.onToggleOverlay();
        a.onToggleCircling();
        a.onClearClips();
        a.onOpenAccessibility();
        a.onEditServer();
        a.onExpandToggle();
        a.onOpenSetupGuide();
        a.onQuit();
        // Calling an empty std::function throws std::bad_function_call, so each callback has to be
        // tested before use.
        a.onOpenScreenRecording();  // not installed: skipped
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"overlay", "circling off", "clear", "ax", "server", "setup guide",
                                               "quit"}));
    EXPECT_FALSE(state().circlingEnabled);
    EXPECT_FALSE(state().isExpanded) << "the setup guide closes the island";
    using H = HapticPattern;
    // Nine presses leave six taps, so at least three of them are silent.
    EXPECT_EQ(haptics, (std::vector{H::generic, H::generic, H::generic, H::alignment, H::alignment, H::generic}));
}

TEST_F(NotchPanelControllerTest, ActionsOutlivingTheControllerDoNothing) {
    // A copy is needed because the controller owns the window, and the window's actions go with
    // it.
    const NotchBarActions actions = window->actions;
    controller.reset();
    actions.onExpandToggle();
    actions.onPlayClip(clip("a"));
    // Gives any work or timer left behind the chance to run and show itself.
    sim.mainLoop.advance(1);
    EXPECT_TRUE(haptics.empty());
}

// A top panel is no camera housing: the island hangs below it at the size of a screen without a notch.
TEST_F(NotchPanelControllerTest, ATopPanelOrANotchMovesTheIslandAndSetsTheInset) {
    Screen withPanel = SimScreens::makeScreen(0, {0, 0, 1440, 900});  // a 25-point panel at the top
    Screen notched = SimScreens::makeScreen(1, {1440, 0, 1512, 982});
    notched.safeAreaTopInset = 37;
    sim.screens.setScreens({withPanel});
    sim.screens.announceChange();
    sim.mainLoop.runPending();
    EXPECT_DOUBLE_EQ(state().notchInset, 0);
    EXPECT_EQ(window->frame(), (Rect{720 - 302, 875 - 540, 604, 540}));
    EXPECT_EQ(islandSize(state()), (Size{226, 32}));
    // At y = 834 the point is below the 32-high pill, which ends at 843, but inside the trigger,
    // which reaches down to 833.
    moveTo({720, 875 - 42 + 1});  // the trigger is at least 42 high
    EXPECT_TRUE(state().isExpanded);

    // The notched screen is second in the list and still wins, because a camera housing counts
    // before position.
    sim.screens.setScreens({withPanel, notched});
    sim.screens.announceChange();
    // Checked without running the loop: the inset and the frame must be right as soon as the
    // change has been announced.
    EXPECT_DOUBLE_EQ(state().notchInset, 37);
    EXPECT_EQ(window->frame(), (Rect{1440 + 756 - 302, 982 - 540, 604, 540}));
}

TEST_F(NotchPanelControllerTest, ReplacingTheListFallsBackFromAnEmptySavedTab) {
    // With no clips at all there is no better tab, so the selection stays on Saved. It moves to
    // Recent only when there are clips and none of them is saved.
    controller->setRecentClips({});
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::saved);
    controller->setRecentClips({clip("a"), clip("b"), clip("c")});
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::recent);
    state().clipFilter = NotchClipFilter::saved;
    controller->setRecentClips({clip("a", true)});
    EXPECT_EQ(state().clipFilter.get(), NotchClipFilter::saved);
}

}  // namespace
}  // namespace orbel
