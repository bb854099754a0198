/*
 * Drives the ask panel through a simulated window, main loop and event monitors, and records what
 * it reports. Most tests show the panel, type or press something, and end in expectClosedWith(),
 * which checks the reports along with the hidden window and the removed monitor. Outside clicks
 * take effect only when the test runs the main loop, so tests can also look at the moment between
 * a click and its handling. The placement tests call the static function alone and need no
 * desktop.
 */
#include "ask/CircleAskPanel.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Raw key codes, written out instead of taken from KeyCode, so that a changed value there makes
// these tests fail.
constexpr int kReturn = 36;
constexpr int kKeypadEnter = 76;
constexpr int kEscape = 53;

class CircleAskPanelTest : public ::testing::Test {
protected:
    // The panel already exists here, as its member initialiser runs before this body. The
    // callbacks only record, so a test can count reports as well as compare them.
    CircleAskPanelTest() {
        screen = SimScreens::makeScreen(0, {0, 0, 1440, 900});  // visible frame (0, 0, 1440, 875)
        panel->onSubmit = [this](const std::string& q) { submitted.push_back(q); };
        panel->onDismiss = [this] { ++dismissed; };
    }

    // Runs the main loop as well, so the deferred second focus is over before the test goes on. A
    // test that needs it still waiting calls showNearLoop() itself.
    void show(Rect loop = {500, 300, 200, 100}) {
        panel->showNearLoop(screen, loop);
        sim.mainLoop.runPending();
    }
    // Exactly one report per closing, and nothing left monitoring.
    void expectClosedWith(std::vector<std::string> questions, int dismissals) {
        EXPECT_EQ(submitted, questions);
        EXPECT_EQ(dismissed, dismissals);
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(sim.eventMonitors.globalCount(), 0);
        EXPECT_FALSE(panel->hasOutsideClickMonitor());
    }
    SimAskPanelWindow& window() { return sim.askPanelWindow; }

    // Must stay above panel, which borrows the window, monitors, loop and screens from it and uses
    // them again in its destructor.
    SimPlatform sim;
    std::shared_ptr<CircleAskPanel> panel =
        CircleAskPanel::create(sim.askPanelWindow, sim.eventMonitors, sim.mainLoop, sim.screens);
    Screen screen;
    std::vector<std::string> submitted;
    int dismissed = 0;
};

TEST(CircleAskPanelPlacement, TheWorkedPlacements) {
    const Rect visible{0, 0, 1440, 875};
    const Size panel{356, 96};
    EXPECT_EQ(CircleAskPanel::placement(visible, {500, 300, 200, 100}, panel), (Point{712, 304}));
    // On the right the panel would end at 1412 + 356 = 1768, past the limit of 1428, so it goes
    // left: 1200 − 356 − 12 = 832.
    EXPECT_EQ(CircleAskPanel::placement(visible, {1200, 300, 200, 100}, panel), (Point{832, 304}));
    // Neither side fits, as the left would start at 50 − 356 − 12 = −318. The panel is centred at
    // 720 − 178 = 542 and goes below, at 300 − 96 − 12 = 192.
    EXPECT_EQ(CircleAskPanel::placement(visible, {50, 300, 1340, 100}, panel), (Point{542, 192}));
    // Below would be 20 − 96 − 12 = −88, under the margin, so the panel goes above the loop: 120 +
    // 12 = 132.
    EXPECT_EQ(CircleAskPanel::placement(visible, {50, 20, 1340, 100}, panel), (Point{542, 132}));
}

// The highest allowed y is 875 − 96 − 12 = 767, so the first case comes down from 804; the second
// comes up from −76 to 12. On the second display the limits count from x = 1440, and the panel
// goes left: 2300 − 356 − 12 = 1932.
TEST(CircleAskPanelPlacement, StaysInsideTheVisibleFrame) {
    const Rect visible{0, 0, 1440, 875};
    const Size panel{356, 96};
    // Beside a loop at the very top: the top-aligned panel is pulled down under the frame's top.
    EXPECT_EQ(CircleAskPanel::placement(visible, {500, 800, 200, 100}, panel), (Point{712, 767}));
    // Beside a tiny loop at the bottom: pushed up to the margin.
    EXPECT_EQ(CircleAskPanel::placement(visible, {500, 0, 20, 20}, panel), (Point{532, 12}));
    // A second display to the right with its own visible frame.
    EXPECT_EQ(CircleAskPanel::placement({1440, 0, 1000, 780}, {2300, 300, 100, 100}, panel), (Point{1932, 304}));
}

TEST_F(CircleAskPanelTest, ShowingEmptiesTheFieldPlacesFocusesAndMonitors) {
    window().type("old question");
    show();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().inputText(), "");
    EXPECT_EQ(window().frame(), (Rect{712, 304, 356, 96}));
    EXPECT_EQ(window().focusCount(), 2);  // shown, then focused once more from the main loop
    EXPECT_EQ(sim.eventMonitors.globalCount(), 1);
    EXPECT_TRUE(panel->hasOutsideClickMonitor());
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(dismissed, 0);

    // Showing again while shown moves it and replaces the monitor; nothing is reported.
    show({1200, 300, 200, 100});
    EXPECT_EQ(window().frame().origin(), (Point{832, 304}));
    // Still one, not two: the earlier monitor was removed before the new one was added.
    EXPECT_EQ(sim.eventMonitors.globalCount(), 1);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(dismissed, 0);
}

TEST_F(CircleAskPanelTest, ReturnSubmitsTheTrimmedTextOrTheExplainPreset) {
    struct Case {
        std::string typed;
        std::string question;
    };
    // No-break, ideographic and em spaces count as white space at the ends too. Double spaces and
    // tabs inside the question stay as typed.
    const Case cases[] = {
        {"", CircleAskPanel::kExplainQuestion},
        {"  \n\t \r\n", CircleAskPanel::kExplainQuestion},
        {"\u00A0\u3000", CircleAskPanel::kExplainQuestion},
        {"  what is  a\tgroup? \n", "what is  a\tgroup?"},
        {"\u2003Émile’s proof\u00A0", "Émile’s proof"},
    };
    // Each submission hides the panel, so it has to be shown again for every case.
    for (const auto& c : cases) {
        show();
        window().type(c.typed);
        EXPECT_TRUE(window().editorCommand(EditorCommand::insertNewline));
        EXPECT_EQ(submitted.back(), c.question) << "typed: " << c.typed;
    }
    // The questions were already compared in the loop, so the list is passed back as its own
    // expectation. This call checks the dismissals, the window and the monitor; the next line
    // checks that each case reported once.
    expectClosedWith(std::vector<std::string>(submitted), 0);
    EXPECT_EQ(submitted.size(), std::size(cases));
}

TEST_F(CircleAskPanelTest, EveryWayOfSubmittingReportsOnce) {
    const std::function<void(SimAskPanelWindow&)> ways[] = {
        [](auto& w) { w.press(AskPanelControl::send); },
        [](auto& w) { EXPECT_TRUE(w.pressKey(kReturn)); },
        [](auto& w) { EXPECT_TRUE(w.pressKey(kKeypadEnter)); },
        [](auto& w) { EXPECT_TRUE(w.editorCommand(EditorCommand::insertLineBreak)); },
        [](auto& w) { EXPECT_TRUE(w.editorCommand(EditorCommand::insertNewlineIgnoringFieldEditor)); },
    };
    for (const auto& submit : ways) {
        show();
        window().type("q");
        submit(window());
    }
    // Five ways and exactly five "q": a way that reported twice or not at all would change the
    // length.
    expectClosedWith(std::vector<std::string>(std::size(ways), "q"), 0);
}

TEST_F(CircleAskPanelTest, PresetsIgnoreTypedText) {
    // The questions are spelled out here, not taken from the constants, so a change to their
    // wording is noticed.
    const std::pair<AskPanelControl, std::string> presets[] = {
        {AskPanelControl::explain, "Zizeriv what I circled clearly."},
        {AskPanelControl::why, "Why is this true and why does this step work?"},
        {AskPanelControl::example, "Walk me through a concrete example of what I circled."},
    };
    std::vector<std::string> expected;
    for (const auto& [control, question] : presets) {
        show();
        window().type("my own question");
        window().press(control);
        expected.push_back(question);
    }
    expectClosedWith(expected, 0);
}

TEST_F(CircleAskPanelTest, EscapeTheEscPillAndTheCancelCommandDismiss) {
    const std::function<void(SimAskPanelWindow&)> ways[] = {
        [](auto& w) { EXPECT_TRUE(w.pressKey(kEscape)); },
        [](auto& w) { w.press(AskPanelControl::close); },
        [](auto& w) { EXPECT_TRUE(w.editorCommand(EditorCommand::cancelOperation)); },
    };
    for (const auto& dismiss : ways) {
        show();
        window().type("typed");
        dismiss(window());
    }
    // One dismissal for each of the three ways, and the typed text is never submitted.
    expectClosedWith({}, 3);
}

TEST_F(CircleAskPanelTest, OtherKeysAndCommandsAreLeftToTheEditor) {
    show();
    EXPECT_FALSE(window().pressKey(0));  // "a"
    EXPECT_FALSE(window().editorCommand(EditorCommand::other));
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(submitted.empty());
}

TEST_F(CircleAskPanelTest, AClickOutsideDismissesAClickInsideDoesNot) {
    show();
    // The point is (812, 354), and the panel covers x from 712 to 1068 and y from 304 to 400. The
    // handler asks the screens where the pointer is, so it is moved before the click is sent.
    sim.screens.movePointer({712 + 100, 304 + 50});  // inside the panel
    sim.eventMonitors.sendElsewhere({EventType::leftMouseDown});
    sim.mainLoop.runPending();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(dismissed, 0);

    sim.screens.movePointer({100, 100});
    sim.eventMonitors.sendElsewhere({EventType::leftMouseDown});
    EXPECT_TRUE(window().isVisible()) << "the click is handled on the main loop, not inside the monitor";
    sim.mainLoop.runPending();
    expectClosedWith({}, 1);
}

// Closing removes the monitor but can't take back a call already posted. That call must find the
// window hidden, or one closing would give two reports.
TEST_F(CircleAskPanelTest, AClickQueuedBeforeClosingDoesNothingAfterwards) {
    show();
    sim.screens.movePointer({100, 100});
    sim.eventMonitors.sendElsewhere({EventType::leftMouseDown});  // queued
    window().press(AskPanelControl::why);                         // closes first
    sim.mainLoop.runPending();
    expectClosedWith({CircleAskPanel::kWhyQuestion}, 0);
    // Stray input after closing reports nothing either.
    window().press(AskPanelControl::close);
    EXPECT_FALSE(window().pressKey(kReturn));
    expectClosedWith({CircleAskPanel::kWhyQuestion}, 0);
}

TEST_F(CircleAskPanelTest, WorksWithoutGlobalMonitoring) {
    // Has to come before show(), which is where the monitor is requested. Without one the panel
    // must still close through its own controls.
    sim.eventMonitors.refuseGlobal(true);
    show();
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(panel->hasOutsideClickMonitor());
    window().press(AskPanelControl::example);
    expectClosedWith({CircleAskPanel::kExampleQuestion}, 0);
}

TEST_F(CircleAskPanelTest, DeferredFocusAndClicksDoNothingOnceThePanelIsGone) {
    // The main loop isn't run here, so the second focus is still queued when the panel goes.
    panel->showNearLoop(screen, {500, 300, 200, 100});
    sim.screens.movePointer({100, 100});
    sim.eventMonitors.sendElsewhere({EventType::leftMouseDown});
    // Drops the only owner, as the queued calls hold weak pointers. Both then fail to lock: the
    // focus count stays at the one made while showing, and the outside click dismisses nothing.
    panel.reset();
    EXPECT_EQ(sim.eventMonitors.globalCount(), 0);
    sim.mainLoop.runPending();
    EXPECT_EQ(window().focusCount(), 1);
    EXPECT_EQ(dismissed, 0);
}

TEST(CircleAskPanelView, TheWindowIsConfiguredWithThePanelsLook) {
    SimPlatform sim;
    auto panel = CircleAskPanel::create(sim.askPanelWindow, sim.eventMonitors, sim.mainLoop, sim.screens);
    // The constructor configures the window, so the look is there although the panel was never
    // shown.
    ASSERT_TRUE(sim.askPanelWindow.configuredView);
    const AskPanelView& v = *sim.askPanelWindow.configuredView;
    EXPECT_EQ(v.contentSize, (Size{356, 96}));
    EXPECT_EQ(v.background, (Color{0.055, 0.072, 0.105, 0.97}));
    EXPECT_TRUE(v.shadow);
    EXPECT_EQ(v.sendBackground, (Color{0.91, 0.75, 0.34, 1}));
    EXPECT_EQ(v.placeholder, "Ask about this… (Enter = Zizeriv)");
    // The button row fills what the input row leaves: 96 − 10 − 38 − 8 − 10 = 30 points for 28-point pills.
    EXPECT_EQ(v.contentSize.height - v.inset - v.inputRowHeight - v.rowGap - v.inset, 30);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(v.pills.size(), 4u);
    EXPECT_EQ(v.pills[0].title, "Zizeriv");
    EXPECT_TRUE(v.pills[0].primary);
    EXPECT_EQ(v.pills[3].title, "Esc");
    EXPECT_TRUE(v.pills[3].afterSpacer);
    EXPECT_EQ(v.pills[3].minWidth, 38);
}

}  // namespace
}  // namespace orbel
