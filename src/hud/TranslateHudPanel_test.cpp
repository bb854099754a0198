/*
 * Exercises the panel against a simulated platform whose window and web view record what they are
 * told and whose clock moves only when a test advances it. A test builds the panel through the
 * fixture, plays the page's part by posting messages, failing loads or ending the page process,
 * and then reads the recorded loads, scripts, cookies and animations. Visibility and dismissal
 * reports gather in one event list, whose order is checked too. Geometry is compared with exact
 * numbers for a 1440 by 900 screen.
 */
#include "hud/TranslateHudPanel.h"

#include "backends/sim/SimHudWindow.h"
#include "backends/sim/SimPlatform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace orbel {
namespace {

constexpr const char* kImage = "data:image/png;base64,iVBORw0KGgo=";
constexpr KeyStroke kCmd(int key) { return {key, Modifier::command}; }
constexpr KeyStroke kShiftCmd(int key) { return {key, Modifier::command | Modifier::shift}; }

// Owns the simulated platform and the panel under test. Each test calls make() first, since the
// window pointer and the panel are null until then.
class TranslateHudPanelTest : public ::testing::Test {
protected:
    TranslateHudPanelTest() {
        // The visible frame of this screen is 875 points high, 25 less than the screen, and the
        // expected vertical positions below rest on that.
        sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
        sim.mainLoop.advance(100);  // uptime is far from zero, as on a running machine
    }

    // The raw window pointer is taken before ownership moves into the panel, and is valid only as
    // long as the panel lives. The token reader looks at the fixture's token on each load, so a
    // test signs in or out by assigning it. The callbacks are attached after create() returns, so
    // the event list starts with what happens after construction.
    std::shared_ptr<TranslateHudPanel> make(std::string base = "http://127.0.0.1:3003") {
        auto owned = std::make_unique<SimHudWindow>(sim.mainLoop);
        window = owned.get();
        panel = TranslateHudPanel::create({sim.mainLoop, sim.screens, sim.codecs}, std::move(owned), std::move(base),
                                          [this](const std::string& server) {
                                              tokenAskedFor = server;
                                              return token;
                                          });
        panel->onVisibilityChanged = [this](bool visible) { events.push_back(visible ? "shown" : "hidden"); };
        panel->onDismiss = [this] { events.push_back("dismissed"); };
        return panel;
    }

    SimWebView& web() { return window->web; }
    Screen screen() { return *sim.screens.mainScreen(); }
    void show(const std::string& question, Rect loop = {100, 300, 200, 100}) {
        panel->showExplanation(kImage, question, loop, screen());
    }
    // Picks the question scripts out of all scripts run, in the order sent, so snapshot answers do
    // not disturb the counts.
    std::vector<std::string> startCalls() {
        std::vector<std::string> calls;
        for (const auto& s : web().scripts)
            if (s.starts_with("window.__orbelTranslateStart")) calls.push_back(s);
        return calls;
    }
    // Built with the same functions the panel uses: a match shows which question was sent, not
    // that the script's text is right. The question must be valid text, as the payload is
    // dereferenced unchecked.
    static std::string startCallFor(const std::string& question) {
        return startCallScript(*capturePayloadJson(kImage, question));
    }

    // Declared before the panel, which keeps references to its clock, screens and codecs, so it is
    // destroyed after the fixture's hold on the panel.
    SimPlatform sim;
    SimHudWindow* window = nullptr;
    std::shared_ptr<TranslateHudPanel> panel;
    // Empty means signed out, the state tests start in.
    std::optional<std::string> token;
    std::string tokenAskedFor;
    std::vector<std::string> events;
};

TEST_F(TranslateHudPanelTest, StartsHiddenAtTheOriginLoadingThePageWithoutCache) {
    // The three trailing slashes must collapse into the single one before the page path.
    make("http://127.0.0.1:3003///");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->frame(), (Rect{0, 0, 640, 690}));
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url, "http://127.0.0.1:3003/translate/hud");
    EXPECT_DOUBLE_EQ(web().loads[0].timeoutSeconds, 15);
    EXPECT_TRUE(web().loads[0].ignoreLocalCache);
    EXPECT_EQ(web().trustedPages, std::vector<std::string>{"http://127.0.0.1:3003/translate/hud"});
    EXPECT_FALSE(panel->hudLoaded());
}

// The page asks for the account when it cannot answer signed out: the panel steps aside for the sign-in window,
// and once a new session is there it comes back where it was and the reloaded page gets the question again.
TEST_F(TranslateHudPanelTest, AQuestionThatSentTheUserToSignInIsAskedAgainOnceSignedIn) {
    make();
    // Ready is posted by hand, so these steps check how the panel reacts to the announcement and
    // do not depend on the cookie or the load completing.
    const auto reloadAndAnnounce = [&] {
        panel->loadHud();
        sim.mainLoop.runPending();
        web().post(R"({"type":"ready"})");
    };
    int accountRequests = 0;
    panel->onOpenAccount = [&] { ++accountRequests; };
    web().post(R"({"type":"ready"})");
    show("Why?");
    // The panel has been placed by now, so a later reveal must leave it at exactly this frame and
    // not centre it.
    const Rect shownAt = panel->frame();
    events.clear();
    web().post(R"({"type":"openAccount"})");
    EXPECT_EQ(accountRequests, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"hidden", "dismissed"}));
    ASSERT_EQ(startCalls(), std::vector<std::string>{startCallFor("Why?")});

    reloadAndAnnounce();  // without a new session: a sign-out, another server
    EXPECT_EQ(startCalls().size(), 1u);
    EXPECT_FALSE(panel->isVisible());
    // The question was held with no token, so any token now counts as a new session.
    token = "fresh";
    reloadAndAnnounce();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame(), shownAt);
    EXPECT_EQ(startCalls(), (std::vector<std::string>{startCallFor("Why?"), startCallFor("Why?")}));
    // The token is unchanged and the held question has been used up, so this reload sends nothing.
    reloadAndAnnounce();
    EXPECT_EQ(startCalls().size(), 2u) << "asked again once";

    // A new question replaces the one that waited.
    token = std::nullopt;
    // Holds "Why?" again, with the signed-out state as its baseline; the next show must drop it.
    web().post(R"({"type":"openAccount"})");
    show("Example");
    token = "another";
    reloadAndAnnounce();
    // The third call is "Example", sent at once because the page was ready. The reload with
    // another token adds none, since nothing was held any more.
    EXPECT_EQ(startCalls().size(), 3u);
    EXPECT_EQ(startCalls().back(), startCallFor("Example"));
    EXPECT_EQ(accountRequests, 2);
}

TEST_F(TranslateHudPanelTest, APayloadShownBeforeReadyIsSentOnceAfterIt) {
    make();
    show("Why?");
    EXPECT_TRUE(startCalls().empty());
    EXPECT_EQ(web().loads.size(), 1u) << "the page on its way is not started again";
    web().post(R"({"type":"ready"})");
    EXPECT_EQ(startCalls(), std::vector<std::string>{startCallFor("Why?")});
    EXPECT_FALSE(panel->pendingPayloadJSON());
    // A repeated announcement finds the pending slot empty.
    web().post(R"({"type":"ready"})");
    EXPECT_EQ(startCalls().size(), 1u);
    // Ready now: the next question goes out at once, without a load.
    show("Example");
    EXPECT_EQ(startCalls().back(), startCallFor("Example"));
    EXPECT_EQ(web().loads.size(), 1u);
}

// A page that answered but never announced itself is waited for no longer than its request may take.
TEST_F(TranslateHudPanelTest, APageSilentPastTheRequestTimeoutIsLoadedAgainByTheNextQuestion) {
    make();
    // Just inside the 15 second time-out: the first load still counts as on its way.
    sim.mainLoop.advance(14.9);
    show("Why?");
    EXPECT_EQ(web().loads.size(), 1u);
    // Now 15.1 seconds have passed since the request, so the next question starts a second load
    // and replaces the first in the pending slot.
    sim.mainLoop.advance(0.2);
    show("Example");
    EXPECT_EQ(web().loads.size(), 2u);
    web().post(R"({"type":"ready"})");
    EXPECT_EQ(startCalls(), std::vector<std::string>{startCallFor("Example")});
}

TEST_F(TranslateHudPanelTest, OnlyTheLatestOfTwoPayloadsBeforeReadyIsSent) {
    make();
    show("Why?");
    show("Example");
    web().post(R"({"type":"ready"})");
    EXPECT_EQ(startCalls(), std::vector<std::string>{startCallFor("Example")});
}

TEST_F(TranslateHudPanelTest, APayloadThatCannotBeWrittenIsDroppedButThePanelStillShows) {
    make();
    // The byte 0xff cannot occur in UTF-8, so no JSON payload can be made from this question.
    panel->showExplanation(kImage, "\xff not text", {100, 300, 200, 100}, screen());
    EXPECT_FALSE(panel->pendingPayloadJSON());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
}

TEST_F(TranslateHudPanelTest, ShowingPlacesThePanelBesideTheLoopAndBringsTheApplicationForward) {
    make();
    show("Why?", {1100, 300, 200, 100});
    // The right side would need 1300 + 14 + 640 points, more than 1440, so the panel goes left:
    // 1100 - 14 - 640 = 446. Centring gives y = 350 - 345 = 5, raised to the 14 point margin.
    EXPECT_EQ(panel->frame(), (Rect{446, 14, 640, 690}));
    EXPECT_EQ(panel->targetOrigin(), (Point{446, 14}));
    EXPECT_EQ(window->activations, 1);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
}

TEST_F(TranslateHudPanelTest, ThePanelIsPlacedClearOfTheIsland) {
    make();
    // Can be attached after make(), because the panel asks for the island only when it shows a
    // question.
    panel->keepClearOf = [] { return std::optional<Rect>(Rect{720 - 113, 875 - 32, 226, 32}); };
    show("Why?", {300, 800, 100, 60});
    // Beside the loop alone y would be 875 - 690 - 14 = 171, which puts the panel's top at 861,
    // above the island's lower edge at 843. It is moved down to 139.
    EXPECT_EQ(panel->frame(), (Rect{414, 875 - 32 - 14 - 690, 640, 690}));
}

TEST_F(TranslateHudPanelTest, TheMessageTableReachesTheCallbacks) {
    make();
    std::vector<std::vector<NotchRagClip>> clips;
    std::vector<std::pair<double, std::string>> usage;
    int accountRequests = 0;
    panel->onClipsFound = [&](const std::vector<NotchRagClip>& list) { clips.push_back(list); };
    panel->onUsageUpdated = [&](double pct, const std::string& label) { usage.emplace_back(pct, label); };
    panel->onOpenAccount = [&] { ++accountRequests; };

    web().post(R"({"type":"clipsFound","clips":[]})");
    web().post(R"({"type":"clipsFound","clips":[{"id":"x"}]})");
    // One entry that is not an object discards the whole list, the readable clip included.
    web().post(R"({"type":"clipsFound","clips":[{"id":"a","title":"A","url":"u"},7]})");
    EXPECT_TRUE(clips.empty()) << "empty, unreadable or number-holding lists report nothing";
    web().post(R"({"type":"clipsFound","clips":[{"id":"a","title":"A","url":"u"}]})");
    // The same empty list that clipsFound keeps quiet about is reported for this message type.
    web().post(R"({"type":"clipsLibraryUpdated","clips":[]})");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].at(0).id, "a");
    EXPECT_TRUE(clips[1].empty());

    // Without values the callback receives the defaults, 100 and "Resets Mon".
    web().post(R"({"type":"usageUpdated"})");
    web().post(R"({"type":"usageUpdated","remainingPct":37,"resetLabel":"Resets Fri"})");
    EXPECT_EQ(usage, (std::vector<std::pair<double, std::string>>{{100.0, "Resets Mon"}, {37.0, "Resets Fri"}}));

    web().post(R"({"type":"openAccount"})");
    // A bare JSON string is not a message object, so it must not count as an account request.
    web().post(R"("openAccount")");
    web().post(R"({"type":"unknown"})");
    EXPECT_EQ(accountRequests, 1);

    show("Why?");
    events.clear();
    web().post(R"({"type":"close"})");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"hidden", "dismissed"}));
}

TEST_F(TranslateHudPanelTest, ASnapshotIsAnsweredWithAJpegDataUrlOrAnEmptyCall) {
    make();
    // A region only 30 points wide is not used: the whole view is taken instead, at width 320.
    web().post(R"({"type":"snapVideoFrame","rect":{"x":4,"y":8,"width":30,"height":200}})");
    web().post(R"({"type":"snapVideoFrame","rect":{"x":4,"y":8,"width":1000,"height":500}})");
    // Without a rect no snapshot is taken, which is why two are expected from three messages.
    web().post(R"({"type":"snapVideoFrame"})");
    ASSERT_EQ(web().snapshots.size(), 2u);
    EXPECT_FALSE(web().snapshots[0].region);
    EXPECT_DOUBLE_EQ(web().snapshots[0].width, 320);
    EXPECT_EQ(web().snapshots[1].region, (Rect{4, 8, 1000, 500}));
    EXPECT_DOUBLE_EQ(web().snapshots[1].width, 720);
    EXPECT_DOUBLE_EQ(web().snapshots[1].quality, 0.82);

    // The three bytes ff d8 ff encode to "/9j/" in base64, the text expected in the first script.
    web().completeSnapshot(std::string("\xff\xd8\xff", 3));
    web().completeSnapshot(std::nullopt);
    ASSERT_EQ(web().scripts.size(), 2u);
    EXPECT_EQ(web().scripts[0],
              "window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('data:image/jpeg;base64,/9j/');");
    // The failed snapshot is answered as well, with an empty string.
    EXPECT_EQ(web().scripts[1], "window.__orbelVideoFrameSnap && window.__orbelVideoFrameSnap('');");
}

TEST_F(TranslateHudPanelTest, ASnapshotFinishingAfterThePanelIsGoneSendsNothing) {
    make();
    web().post(R"({"type":"snapVideoFrame","rect":{}})");
    // Moved out first, because the web view that records it is destroyed with the panel.
    auto snapshot = std::move(web().snapshots.front());
    panel.reset();
    snapshot.done(std::string("jpeg"));  // must not touch the panel or its window
}

TEST_F(TranslateHudPanelTest, TheSessionCookieIsStoredBeforeThePageIsRequested) {
    token = "tok-123";
    make("https://Orbel.Example/base/");
    // The load waits for the cookie store; requesting earlier could send the page request without
    // its session.
    EXPECT_TRUE(web().loads.empty());
    ASSERT_EQ(web().pendingCookies.size(), 1u);
    web().completeCookie();
    ASSERT_EQ(web().loads.size(), 1u);
    EXPECT_EQ(web().loads[0].url, "https://Orbel.Example/base/translate/hud");
    const WebCookie& cookie = web().cookies.at(0);
    EXPECT_EQ(cookie.name, "orbel_tr_session");
    EXPECT_EQ(cookie.value, "tok-123");
    // The cookie's domain is the host in lower case, while the page URL keeps the spelling the
    // user entered.
    EXPECT_EQ(cookie.domain, "orbel.example");
    EXPECT_EQ(cookie.path, "/");
    EXPECT_TRUE(cookie.secure);
    EXPECT_TRUE(cookie.httpOnly);
    EXPECT_EQ(tokenAskedFor, "https://Orbel.Example/base/") << "the token is the one of the page's own server";

    // Only the address changes here, the token stays, so the difference in the secure flag comes
    // from the scheme alone.
    panel->serverBaseURL = "http://127.0.0.1:3003";
    panel->loadHud();
    web().completeCookie();
    EXPECT_FALSE(web().cookies.at(1).secure) << "plain http gets a cookie that http can carry";
    EXPECT_EQ(web().trustedPages.back(), "http://127.0.0.1:3003/translate/hud");
}

TEST_F(TranslateHudPanelTest, WithoutATokenOrACookieThePageLoadsAtOnce) {
    make();
    EXPECT_TRUE(web().pendingCookies.empty());
    EXPECT_EQ(web().loads.size(), 1u);
    // A session cookie that another server on this host (another port) left would go along: it is removed first.
    ASSERT_EQ(web().removedCookies.size(), 1u);
    EXPECT_EQ(web().removedCookies[0].name, "orbel_tr_session");
    EXPECT_EQ(web().removedCookies[0].domain, "127.0.0.1");
    EXPECT_EQ(web().removedCookies[0].path, "/");
    token = "tok";
    // A store that refuses the cookie must not block the page: it is loaded without waiting for a
    // callback.
    web().refuseCookies = true;
    panel->loadHud();
    EXPECT_EQ(web().loads.size(), 2u);
}

TEST_F(TranslateHudPanelTest, AnAddressThatIsNoUrlLoadsNothingAndKeepsThePayloadPending) {
    make("not a url");
    EXPECT_TRUE(web().loads.empty());
    // With no load on its way, showing tries the address once more, fails again and leaves the
    // question waiting for a usable one.
    show("Why?");
    EXPECT_TRUE(web().loads.empty());
    EXPECT_TRUE(panel->pendingPayloadJSON());
}

TEST_F(TranslateHudPanelTest, AnUnreachableServiceShowsTheOfflineNoticeAndTheNextQuestionReloads) {
    make("http://127.0.0.1:3003/");
    web().post(R"({"type":"ready"})");
    // The page had announced itself, so this also checks that a later failure takes the ready
    // state back.
    web().failLoad();
    EXPECT_FALSE(panel->hudLoaded());
    ASSERT_EQ(web().htmlLoads.size(), 1u);
    // The notice joins the stored address and the path unchanged, hence the double slash the real
    // request does not have.
    EXPECT_NE(web().htmlLoads[0].find("<code>http://127.0.0.1:3003//translate/hud</code>"), std::string::npos);
    show("Why?");
    // No time has passed on the clock: the failure itself ended the wait, not the time-out.
    EXPECT_EQ(web().loads.size(), 2u);
    EXPECT_TRUE(startCalls().empty());
}

TEST_F(TranslateHudPanelTest, AnEndedPageProcessGivesAWaitingQuestionOneFreshLoadThenTheNotice) {
    make();
    web().post(R"({"type":"ready"})");
    web().endPageProcess();
    EXPECT_FALSE(panel->hudLoaded()) << "the page that announced itself is gone";
    EXPECT_EQ(web().htmlLoads.size(), 1u) << "nothing waits: the notice";

    // A new question also restores the one automatic reload, which the next two process ends use
    // up and then exceed.
    show("Why?");
    ASSERT_EQ(web().loads.size(), 2u);
    web().endPageProcess();
    EXPECT_EQ(web().loads.size(), 3u) << "the waiting question gets a fresh page";
    web().endPageProcess();
    EXPECT_EQ(web().loads.size(), 3u) << "no endless reloading of a page that stops its process";
    EXPECT_EQ(web().htmlLoads.size(), 2u);

    show("Example");
    EXPECT_EQ(web().loads.size(), 4u);
    web().post(R"({"type":"ready"})");
    // "Why?" was still pending after the notice, but "Example" took its place, so it alone is
    // sent.
    EXPECT_EQ(startCalls(), std::vector<std::string>{startCallFor("Example")});
}

TEST_F(TranslateHudPanelTest, HideAndRevealReportVisibilityAndTheTarget) {
    make();
    show("Why?");
    panel->hideHud();
    EXPECT_FALSE(panel->targetOrigin());
    // Stands in for a move the panel was not told about; revealing must take its target from the
    // window, not from the earlier placement.
    window->moveTo({200, 100});
    panel->revealHud();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->targetOrigin(), (Point{200, 100}));
    EXPECT_EQ(window->activations, 1) << "revealing does not bring the application forward";
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "hidden", "dismissed", "shown"}));
}

TEST_F(TranslateHudPanelTest, AFirstRevealWithoutALoopShowsThePanelInTheMiddleOfTheScreen) {
    make();
    panel->revealHud();
    // The height to centre in is the visible 875, not 900, which gives y = 437.5 - 345 = 92.5.
    EXPECT_EQ(panel->frame(), (Rect{720 - 320, (900 - 25) / 2.0 - 345, 640, 690}));
    panel->hideHud();
    window->moveTo({200, 100});
    panel->revealHud();
    EXPECT_EQ(panel->frame().origin(), (Point{200, 100})) << "later reveals keep the panel where it is";
}

TEST_F(TranslateHudPanelTest, QuickNudgesAddUpWhileAnimatingAndANudgeAfterAPauseStartsFromTheFrame) {
    make();
    show("Why?");  // at (314, 14)
    panel->nudgeHud(false, +1, 0);
    // Shorter than both the 0.28 second chaining window and the 0.09 second animation, so the next
    // step starts while the frame is still moving.
    sim.mainLoop.advance(0.05);
    panel->nudgeHud(false, +1, 0);
    sim.mainLoop.advance(0.05);
    panel->nudgeHud(false, +1, 0);
    // Three steps of 88 make 264. Starting from the moving frame instead would lose part of each
    // interrupted step.
    EXPECT_EQ(panel->targetOrigin(), (Point{314 + 264, 14}));
    EXPECT_NE(panel->frame().origin(), *panel->targetOrigin()) << "the last animation is still running";
    sim.mainLoop.advance(0.09);
    EXPECT_EQ(panel->frame(), (Rect{578, 14, 640, 690}));
    ASSERT_EQ(window->animations.size(), 3u);
    EXPECT_DOUBLE_EQ(window->animations[0].seconds, 0.09);

    // Within the window the target is the base even when something else moved the window...
    window->moveTo({100, 100});
    // Only 0.09 seconds after the last nudge, so the base is still the target (578, 14) and y
    // becomes 102; the moved window is ignored.
    panel->nudgeHud(false, 0, +1);
    EXPECT_EQ(panel->targetOrigin(), (Point{578, 102}));
    // ...after a pause the window's own position is.
    sim.mainLoop.advance(0.5);
    window->moveTo({100, 100});
    panel->nudgeHud(false, +1, 0);
    EXPECT_EQ(panel->targetOrigin(), (Point{188, 100}));
}

TEST_F(TranslateHudPanelTest, NudgesClampToTheVisibleFrameAndIgnoreAHiddenPanelOrNoScreen) {
    make();
    show("Why?");
    // Twenty steps would cover 1760 points. The target stops 12 points inside the right edge, at
    // 788, and further presses do not build up beyond it.
    for (int i = 0; i < 20; ++i) panel->nudgeHud(false, +1, 0);
    EXPECT_EQ(panel->targetOrigin()->x, 1440 - 640 - 12);
    panel->nudgeHud(true, -1, 0);
    EXPECT_EQ(panel->targetOrigin(), (Point{12, 14}));

    const auto moves = window->animations.size();
    panel->hideHud();
    panel->nudgeHud(false, +1, 0);
    EXPECT_EQ(window->animations.size(), moves);
    panel->revealHud();
    // With an empty list there is neither a main nor a first screen to fall back on, so the nudge
    // ends before any animation.
    sim.screens.setScreens({});
    panel->nudgeHud(false, +1, 0);
    EXPECT_EQ(window->animations.size(), moves);
}

TEST_F(TranslateHudPanelTest, KeyEquivalentsNeedCommandWithoutControlOrOption) {
    make();
    show("Why?");
    // Lets the chaining window pass, so each press below starts from the window's settled frame.
    sim.mainLoop.advance(1);
    EXPECT_TRUE(window->press(kShiftCmd(KeyCode::leftArrow)));
    EXPECT_EQ(panel->targetOrigin(), (Point{12, 14}));
    sim.mainLoop.advance(1);
    EXPECT_TRUE(window->press(kCmd(KeyCode::upArrow)));
    EXPECT_EQ(panel->targetOrigin(), (Point{12, 102}));
    EXPECT_FALSE(window->press({KeyCode::upArrow, Modifier::command | Modifier::option}));
    EXPECT_FALSE(window->press({KeyCode::upArrow, Modifier::command | Modifier::control}));
    EXPECT_FALSE(window->press({KeyCode::upArrow, 0}));
    // Command alone is not enough: key code 0 is not one the panel handles, so the press is passed
    // on.
    EXPECT_FALSE(window->press(kCmd(0)));
    EXPECT_EQ(window->animations.size(), 2u);

    // Shift selects edge jumps for the arrows, but with backslash it makes the panel decline the
    // key.
    EXPECT_FALSE(window->press(kShiftCmd(KeyCode::backslash)));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->press(kCmd(KeyCode::backslash)));
    EXPECT_FALSE(panel->isVisible());
    // The same key works while the panel is hidden, and then reveals it.
    EXPECT_TRUE(window->press(kCmd(KeyCode::backslash)));
    EXPECT_TRUE(panel->isVisible());
    // Escape needs no command key, as it arrives through the window's cancel handler, and it
    // reports the same two events as the shortcut.
    window->press({KeyCode::escape, 0});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "hidden", "dismissed", "shown", "hidden", "dismissed"}));
}

TEST_F(TranslateHudPanelTest, TheDragStripMovesTheWindowAndTheRestGoesToThePage) {
    make();
    show("Why?");  // at (314, 14)
    // False means the page did not get the click. The point lies in the top 50 points and left of
    // x 365, so the window is dragged instead.
    EXPECT_FALSE(window->click({20, 680}, {50, -30}));
    // A drag is not held inside the visible frame as a nudge is: 14 - 30 leaves the panel at -16.
    EXPECT_EQ(panel->frame().origin(), (Point{364, -16}));
    EXPECT_EQ(panel->targetOrigin(), (Point{364, -16}));
    EXPECT_TRUE(window->click({600, 680}, {50, 0})) << "the top-right corner reaches the page";
    // Far below the strip, so the page gets the click and the frame must stay where the first drag
    // left it.
    EXPECT_TRUE(window->click({20, 300}, {50, 0}));
    EXPECT_EQ(panel->frame().origin(), (Point{364, -16}));
}

}  // namespace
}  // namespace orbel
