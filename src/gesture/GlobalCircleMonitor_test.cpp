/*
 * Plays pointer, modifier and key input on a simulated desktop and checks what the monitor stores,
 * draws, consumes and reports. SetUp gives each test a new desktop with a started monitor, and
 * most table-driven tests call fresh() again for each row, so that no row inherits a trail, a tap
 * or a count. Input meant for other applications goes through elsewhere(), which also runs the
 * main loop, while input for the program's own window answers at once whether it was consumed. The
 * monitor's callbacks fill loops, toggles and nudges, which the tests then compare. Hot-key and
 * key-tap actions are queued, so their tests must run the main loop before looking for results.
 */
#include "gesture/GlobalCircleMonitor.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

namespace orbel {
namespace {

using Nudge = std::tuple<bool, double, double>;

InputEvent flags(ModifierFlags modifiers) { return {EventType::flagsChanged, 0, modifiers}; }
InputEvent key(int code, ModifierFlags modifiers = 0) { return {EventType::keyDown, code, modifiers}; }
InputEvent click(ModifierFlags modifiers = 0) { return {EventType::leftMouseDown, 0, modifiers}; }
InputEvent rightClick() { return {EventType::rightMouseDown, 0, 0}; }

class GlobalCircleMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // A new desktop and monitor, for each case of a table.
    void fresh() {
        // The monitor holds references into the desktop and removes its registrations through them
        // when it is destroyed, so it has to go before the SimPlatform it was built on is
        // replaced.
        monitor.reset();
        sim = std::make_unique<SimPlatform>();
        loops.clear();
        toggles = 0;
        nudges.clear();
        nudgeAnswer = true;
        sim->screens.setScreens({primary});
        // Distances in the gesture table count from this point, so a case that moves by 15 ends at
        // (515, 400).
        sim->screens.movePointer({500, 400});
        makeMonitor();
    }

    void makeMonitor() {
        monitor = std::make_shared<GlobalCircleMonitor>(GlobalCircleMonitor::Roles{
            sim->mainLoop, sim->screens, sim->eventMonitors, sim->hotKeys, sim->keyboardEventTap, sim->trailSurfaces});
        monitor->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
            loops.emplace_back(loop, screen);
        };
        monitor->onToggleOverlay = [this] { ++toggles; };
        // The answer is read when the callback runs, so a test may change nudgeAnswer after the
        // monitor has been built.
        monitor->onNudgeOverlay = [this](bool toEdge, double dx, double dy) {
            nudges.emplace_back(toEdge, dx, dy);
            return nudgeAnswer;
        };
        monitor->startMonitoring();
    }

    // An event for another application's window: handled on the next turn of the main loop.
    void elsewhere(const InputEvent& event) {
        sim->eventMonitors.sendElsewhere(event);
        sim->mainLoop.runPending();
    }
    // The event is built without a position, and the monitor reads the pointer from the screens
    // when it handles the event. The pointer therefore has to move first, or the sample would
    // record the previous place.
    void moveTo(Point p) {
        sim->screens.movePointer(p);
        elsewhere({EventType::mouseMoved, 0, 0});
    }
    // Starts at the rightmost point and, because i also takes the value steps, returns there: 72
    // steps make 73 moves. Neighbouring points must lie at least kSampleSpacing apart or some are
    // dropped. At radius 40 the distance is 2 · 40 · sin(2.5°), about 3.5, just above the 3
    // needed; a smaller radius calls for fewer steps.
    void circle(Point centre, double radius, int steps = 72) {
        for (int i = 0; i <= steps; ++i) {
            const double angle = 2 * std::numbers::pi * i / steps;
            moveTo({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
    }
    // Null means that no gesture has drawn anything yet, since the trail window is created on
    // first use. Later gestures reuse it, so the first entry is the one to look at.
    SimTrailSurface* surface() { return sim->trailSurfaces.created.empty() ? nullptr : sim->trailSurfaces.created[0]; }
    bool trailVisible() { return surface() && surface()->isVisible(); }

    const Screen primary = SimScreens::makeScreen(0, {0, 0, 1440, 900});
    // Members are destroyed in reverse order of declaration, so keeping sim above monitor lets the
    // monitor unregister while the desktop still exists.
    std::unique_ptr<SimPlatform> sim;
    std::shared_ptr<GlobalCircleMonitor> monitor;
    std::vector<std::pair<DetectedLoop, Screen>> loops;
    int toggles = 0;
    std::vector<Nudge> nudges;
    bool nudgeAnswer = true;
};

TEST_F(GlobalCircleMonitorTest, StartMonitoringInstallsBothMonitorsTheTapAndTheToggleHotKey) {
    EXPECT_EQ(sim->eventMonitors.globalCount(), 1);
    EXPECT_EQ(sim->eventMonitors.localCount(), 1);
    EXPECT_TRUE(monitor->keyTapPort());
    EXPECT_TRUE(sim->keyboardEventTap.anyEnabled());
    ASSERT_EQ(sim->hotKeys.registered().size(), 1u);
    const auto toggle = sim->hotKeys.registered().front();
    EXPECT_EQ(toggle.keyCode, 42);
    EXPECT_EQ(toggle.modifiers, 256u);
    EXPECT_EQ(toggle.id, (HotKeyId{fourCharCode("ORBL"), 100}));
    // Five event types give five bits: 4096 + 1024 + 32 + 8 + 2 = 5162.
    EXPECT_EQ(GlobalCircleMonitor::kMonitoredEvents, 5162u);

    monitor->startMonitoring();  // a restart replaces, never doubles
    EXPECT_EQ(sim->eventMonitors.globalCount(), 1);
    EXPECT_EQ(sim->keyboardEventTap.liveTapCount(), 1);
    EXPECT_EQ(sim->hotKeys.handlerCount(), 1);

    // The arrow keys are registered first so that stopping has to take back both kinds of hot key,
    // the toggle and the arrows, and also clear the flag that lets the key tap act on arrows.
    monitor->arrowsActive = true;
    monitor->registerArrowHotKeys();
    monitor->stopMonitoring();
    EXPECT_EQ(sim->eventMonitors.globalCount() + sim->eventMonitors.localCount(), 0);
    EXPECT_EQ(sim->keyboardEventTap.liveTapCount(), 0);
    EXPECT_TRUE(sim->hotKeys.registered().empty());
    EXPECT_EQ(sim->hotKeys.handlerCount(), 0);
    EXPECT_FALSE(monitor->arrowsActive);
}

// Each row replays its steps on a new desktop and then checks whether the monitor is armed, how
// many points it holds and whether a trail shows. The distances sit around two limits:
// kStartThreshold, 14, for leaving the start area, and kSampleSpacing, 3, for storing another
// sample. In the row with a second Option report, moves of 10 and 5 add up to 15 from the first
// start; had the report reset the start, the last move would count as 5 and draw nothing.
TEST_F(GlobalCircleMonitorTest, GestureStatesFollowTheEventSequence) {
    struct Step {
        enum Kind { event, moveBy, manual } kind;
        InputEvent input{};
        Point delta{};
    };
    auto send = [](InputEvent e) { return Step{Step::event, e, {}}; };
    auto move = [](double dx, double dy) { return Step{Step::moveBy, {}, {dx, dy}}; };
    const Step manual{Step::manual, {}, {}};
    const ModifierFlags option = Modifier::option;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool armed;
        std::size_t points;
        bool trail;
    } cases[] = {
        {"Option pressed and released without moving: nothing", {send(flags(option)), send(flags(0))}, false, 0, false},
        {"a 10-point move stays in the start area", {send(flags(option)), move(10, 0)}, true, 0, false},
        {"a 15-point move draws from the start", {send(flags(option)), move(15, 0)}, true, 2, true},
        {"moves closer than 3 points store nothing", {send(flags(option)), move(15, 0), move(2, 0)}, true, 2, true},
        {"a 3-point step adds a sample", {send(flags(option)), move(15, 0), move(3, 0)}, true, 3, true},
        {"Option with Command does not arm", {send(flags(option | Modifier::command)), move(30, 0)}, false, 0, false},
        {"Option with Shift does not arm", {send(flags(option | Modifier::shift)), move(30, 0)}, false, 0, false},
        {"Caps Lock does not prevent arming", {send(flags(option | Modifier::capsLock)), move(30, 0)}, true, 2, true},
        {"a second Option report keeps the start",
         {send(flags(option)), move(10, 0), send(flags(option)), move(5, 0)},
         true,
         2,
         true},
        {"a click while armed cancels", {send(flags(option)), move(30, 0), send(click(option))}, false, 0, false},
        {"a right click while armed cancels", {send(flags(option)), move(30, 0), send(rightClick())}, false, 0, false},
        {"a key while armed cancels", {send(flags(option)), move(30, 0), send(key(0, option))}, false, 0, false},
        {"moves after a cancel add nothing",
         {send(flags(option)), move(30, 0), send(click(option)), move(30, 0)},
         false,
         0,
         false},
        {"adding Command finishes",
         {send(flags(option)), move(30, 0), send(flags(option | Modifier::command))},
         false,
         0,
         false},
        {"a manual gesture starts with the pointer and has no start area", {manual, move(3, 0)}, true, 2, true},
        {"modifiers never touch a manual gesture",
         {manual, move(5, 0), send(flags(option)), send(flags(0))},
         true,
         2,
         true},
        {"Escape cancels a manual gesture", {manual, move(5, 0), send(key(KeyCode::escape))}, false, 0, false},
        {"a manual gesture begun again restarts", {manual, move(5, 0), move(5, 0), manual}, true, 1, false},
    };
    for (const auto& c : cases) {
        fresh();
        for (const Step& step : c.steps) {
            if (step.kind == Step::event) elsewhere(step.input);
            if (step.kind == Step::manual) monitor->beginManualGesture();
            if (step.kind == Step::moveBy) {
                // Moves are relative to the current pointer, so the steps of a row add up.
                const Point p = sim->screens.pointerLocation();
                moveTo({p.x + step.delta.x, p.y + step.delta.y});
            }
        }
        EXPECT_EQ(monitor->armed(), c.armed) << c.name;
        EXPECT_EQ(monitor->points().size(), c.points) << c.name;
        EXPECT_EQ(trailVisible(), c.trail) << c.name;
        // No row draws a loop: the longest trail here holds three points, far fewer than the
        // detector's minimum of eight samples, so even the rows that finish a gesture report
        // nothing.
        EXPECT_TRUE(loops.empty()) << c.name;
        if (c.points == 2 && !monitor->manualMode()) {
            // The first stored point must be where Option went down, not where the pointer was
            // when it crossed the threshold; otherwise the beginning of the stroke would be
            // missing from the trail.
            EXPECT_EQ(monitor->points().front(), (Point{500, 400})) << c.name << ": drawing starts at the start point";
        }
    }
}

TEST_F(GlobalCircleMonitorTest, ReleasingOptionAfterACircleReportsOneLoopAndLeavesItDrawn) {
    elsewhere(flags(Modifier::option));
    circle({500, 400}, 80);
    // Counted before Option is released, because finishing redraws the trail once more for the
    // finalized loop.
    const int liveRedraws = surface()->displayCount;
    elsewhere(flags(0));

    ASSERT_EQ(loops.size(), 1u);
    // The path begins at the circle's centre, where Option was pressed, yet the box is that of the
    // circle alone: x from 420 to 580, y from 320 to 480. The centre is 80 away from each point of
    // the circle, more than the widest closing gap allowed, 0.32 · 226.3 or about 72.4, so no run
    // that starts there counts as closed.
    const Rect box = loops[0].first.boundingRect;
    EXPECT_NEAR(box.x, 420, 1);
    EXPECT_NEAR(box.y, 320, 1);
    EXPECT_NEAR(box.width, 160, 2);
    EXPECT_NEAR(box.height, 160, 2);
    EXPECT_EQ(loops[0].second, primary);
    EXPECT_FALSE(monitor->armed());
    EXPECT_TRUE(monitor->points().empty());
    EXPECT_GT(liveRedraws, 70) << "the live trail follows every move";
    ASSERT_TRUE(trailVisible());
    EXPECT_TRUE(monitor->trailWindow->trailView().finalized);
    EXPECT_EQ(surface()->shown.paints.size(), 3u) << "the finalized loop alone: fill, glow, core line";
}

TEST_F(GlobalCircleMonitorTest, AStraightStrokeReportsNothingAndHidesTheTrail) {
    elsewhere(flags(Modifier::option));
    // Forty moves of 8 give more than enough samples, so it is the shape that gets rejected: the
    // box has no height, and a loop needs at least 16.
    for (int i = 1; i <= 40; ++i) moveTo({500.0 + 8 * i, 400});
    EXPECT_TRUE(trailVisible());
    elsewhere(flags(0));
    EXPECT_TRUE(loops.empty());
    EXPECT_FALSE(trailVisible());
}

TEST_F(GlobalCircleMonitorTest, AClickWhileArmedCancelsAndIsNotConsumed) {
    elsewhere(flags(Modifier::option));
    moveTo({540, 400});
    // An event for the program's own window is handled during the call, so the state can be
    // checked without running the main loop. The answer is false because the click still belongs
    // to whatever lies under the pointer.
    EXPECT_FALSE(sim->eventMonitors.sendToOwnWindow(click(Modifier::option)));
    EXPECT_FALSE(monitor->armed());
    EXPECT_FALSE(trailVisible());
}

// The same inputs cancel or are ignored in an Option gesture, but here they end the drawing. They
// are consumed so that the finishing click or key does not also act on the window that receives
// it.
TEST_F(GlobalCircleMonitorTest, AManualGestureFinishesOnAClickReturnOrSpaceAndSwallowsIt) {
    struct Case {
        const char* name;
        InputEvent finish;
    } cases[] = {{"click", click()},
                 {"right click", rightClick()},
                 {"Return", key(KeyCode::returnKey)},
                 {"Space", key(KeyCode::space)}};
    for (const auto& c : cases) {
        fresh();
        monitor->enabled = false;  // the menu's manual gesture works while circling is paused
        monitor->beginManualGesture();
        circle({500, 440}, 40);
        EXPECT_TRUE(sim->eventMonitors.sendToOwnWindow(c.finish)) << c.name;
        ASSERT_EQ(loops.size(), 1u) << c.name;
        EXPECT_FALSE(monitor->manualMode()) << c.name;
        EXPECT_TRUE(trailVisible()) << c.name;
    }
}

TEST_F(GlobalCircleMonitorTest, WhilePausedOptionDoesNotArmAndKeysAreNotConsumed) {
    monitor->enabled = false;
    elsewhere(flags(Modifier::option));
    moveTo({560, 400});
    EXPECT_FALSE(monitor->armed());
    // Return would finish a manual gesture, but none is running, so it has to pass through to the
    // window.
    EXPECT_FALSE(sim->eventMonitors.sendToOwnWindow(key(KeyCode::returnKey)));
    EXPECT_FALSE(surface());
}

TEST_F(GlobalCircleMonitorTest, TheGestureUsesTheScreenWhereDrawingLeftTheStartArea) {
    const Screen right = SimScreens::makeScreen(1, {1440, 100, 1280, 800});
    const Screen leftBelow = SimScreens::makeScreen(2, {-1280, -600, 1280, 800});
    sim->screens.setScreens({primary, right, leftBelow});
    sim->screens.movePointer({1432, 500});
    elsewhere(flags(Modifier::option));
    EXPECT_EQ(monitor->activeScreen(), primary);
    moveTo({1436, 500});  // still within the start area, still on the primary
    // This is 28 from the start at x = 1432, so drawing begins, and the screen is chosen again
    // from the current pointer. x = 1460 lies on the right display, which replaces the primary
    // that was noted on arming.
    moveTo({1460, 500});
    EXPECT_EQ(monitor->activeScreen(), right);
    circle({1600, 500}, 80);
    elsewhere(flags(0));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].second, right);
    EXPECT_EQ(surface()->frame(), right.frame);
    // The trail view works in coordinates of its own window, so the circle's first point, x = 1680
    // on the desktop, becomes 240 once the display's left edge at 1440 is subtracted.
    EXPECT_NEAR(monitor->trailWindow->trailView().loopPoints->front().x, 1680 - 1440, 1);

    // Then on a display left of and below the primary: same window, its points from that display's corner.
    sim->screens.movePointer({-600, -100});
    elsewhere(flags(Modifier::option));
    circle({-700, -100}, 80);
    elsewhere(flags(0));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[1].second, leftBelow);
    EXPECT_EQ(surface()->frame(), leftBelow.frame);
    EXPECT_EQ(sim->trailSurfaces.created.size(), 1u);
    // The circle spans x from -780 to -620 and y from -180 to -20. Subtracting the corner (-1280,
    // -600) gives 500 to 660 and 420 to 580, inside the window; without that step the points would
    // be negative and fall outside it.
    for (const Point& p : *monitor->trailWindow->trailView().loopPoints) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1280 && p.y < 800);
    }
}

TEST_F(GlobalCircleMonitorTest, GlobalEventsWaitForTheMainLoopAndNothingRunsOnceTheMonitorIsGone) {
    sim->eventMonitors.sendElsewhere(flags(Modifier::option));
    EXPECT_FALSE(monitor->armed());
    sim->mainLoop.runPending();
    EXPECT_TRUE(monitor->armed());

    // Both actions are already queued when the monitor is destroyed. The queue still runs
    // afterwards, but its entries hold the monitor weakly and find it gone, so the toggle is never
    // counted.
    sim->hotKeys.press(42, 256);
    sim->eventMonitors.sendElsewhere(flags(0));
    monitor.reset();
    sim->mainLoop.runPending();
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(sim->hotKeys.registered().size(), 0u) << "a monitor that goes leaves no grab behind";
}

// When the hot-key handler cannot be installed, the event monitors match the shortcuts themselves,
// before the gesture sees the key. A served shortcut is consumed and leaves the gesture armed. A
// key that is not a shortcut, or a nudge whose callback answers false, falls through to the
// gesture and cancels it like any other key. Each nudge lists toEdge, dx and dy, with dy positive
// upwards. In the last row the handler exists, so the monitors leave the shortcut alone and it is
// not acted on twice.
TEST_F(GlobalCircleMonitorTest, WithoutTheHotKeyHandlerTheMonitorsServeTheShortcuts) {
    const ModifierFlags command = Modifier::command;
    struct Case {
        const char* name;
        bool handlerRefused;
        InputEvent event;
        bool nudgeAnswer;
        bool consumed;
        int toggles;
        std::vector<Nudge> nudges;
        bool stillArmed;
    } cases[] = {
        {"⌘\\ toggles and is consumed", true, key(42, command), true, true, 1, {}, true},
        {"⌘\\ with Caps Lock toggles", true, key(42, command | Modifier::capsLock), true, true, 1, {}, true},
        {"⌘⇧\\ does nothing but cancel", true, key(42, command | Modifier::shift), true, false, 0, {}, false},
        {"⌃⌘\\ is no shortcut", true, key(42, command | Modifier::control), true, false, 0, {}, false},
        {"⌘← nudges left", true, key(123, command), true, true, 0, {{false, -1, 0}}, true},
        {"⌘⇧↑ jumps up", true, key(126, command | Modifier::shift), true, true, 0, {{true, 0, 1}}, true},
        {"a refused nudge goes on to the gesture", true, key(124, command), false, false, 0, {{false, 1, 0}}, false},
        {"with the handler the hot keys serve instead", false, key(42, command), true, false, 0, {}, false},
    };
    for (const auto& c : cases) {
        fresh();
        // The monitor was already started by fresh() with a working handler, so the refusal takes
        // effect through the restart on the next line.
        sim->hotKeys.refuseHandlers(c.handlerRefused);
        monitor->startMonitoring();
        nudgeAnswer = c.nudgeAnswer;
        elsewhere(flags(Modifier::option));
        EXPECT_EQ(sim->eventMonitors.sendToOwnWindow(c.event), c.consumed) << c.name;
        EXPECT_EQ(toggles, c.toggles) << c.name;
        EXPECT_EQ(nudges, c.nudges) << c.name;
        EXPECT_EQ(monitor->armed(), c.stillArmed) << c.name;
    }
}

TEST_F(GlobalCircleMonitorTest, TheKeyTapAnswersAndDefersItsActions) {
    const ModifierFlags command = Modifier::command, shift = Modifier::shift;
    struct Case {
        const char* name;
        TapEvent event;
        bool arrowsActive;
        TapAnswer answer;
        int toggles;
        std::vector<Nudge> nudges;
    } cases[] = {
        {"⌘\\ is swallowed and toggles", {TapEventType::keyDown, command, 42}, false, TapAnswer::swallow, 1, {}},
        {"⌘⇧\\ passes", {TapEventType::keyDown, command | shift, 42}, true, TapAnswer::pass, 0, {}},
        {"⌥⌘\\ passes", {TapEventType::keyDown, command | Modifier::option, 42}, true, TapAnswer::pass, 0, {}},
        {"⌘→ passes while the arrows are off", {TapEventType::keyDown, command, 124}, false, TapAnswer::pass, 0, {}},
        {"⌘→ moves while they are on",
         {TapEventType::keyDown, command, 124},
         true,
         TapAnswer::swallow,
         0,
         {{false, 1, 0}}},
        {"⌘⇧↓ jumps down", {TapEventType::keyDown, command | shift, 125}, true, TapAnswer::swallow, 0, {{true, 0, -1}}},
        {"⌘A passes", {TapEventType::keyDown, command, 0}, true, TapAnswer::pass, 0, {}},
        {"an arrow without ⌘ passes", {TapEventType::keyDown, 0, 123}, true, TapAnswer::pass, 0, {}},
        {"other events pass", {TapEventType::other, command, 42}, true, TapAnswer::pass, 0, {}},
    };
    for (const auto& c : cases) {
        fresh();
        monitor->arrowsActive = c.arrowsActive;
        nudgeAnswer = false;  // the tap ignores the answer
        EXPECT_EQ(sim->keyboardEventTap.type(c.event), c.answer) << c.name;
        EXPECT_EQ(toggles, 0) << c.name << ": the action waits for the main loop";
        sim->mainLoop.runPending();
        EXPECT_EQ(toggles, c.toggles) << c.name;
        EXPECT_EQ(nudges, c.nudges) << c.name;
    }
}

TEST_F(GlobalCircleMonitorTest, ATapTheSystemSwitchedOffIsSwitchedBackOnAndARefusedTapLeavesNoPort) {
    sim->keyboardEventTap.disableBySystem(TapEventType::disabledByTimeout);
    EXPECT_TRUE(sim->keyboardEventTap.anyEnabled());
    sim->keyboardEventTap.disableBySystem(TapEventType::disabledByUserInput);
    EXPECT_TRUE(sim->keyboardEventTap.anyEnabled());

    // Installing takes the old tap down before asking for a new one, so a refusal leaves neither a
    // tap nor a port, and a later attempt starts from nothing.
    sim->keyboardEventTap.refuse(true);
    monitor->installKeyTap();
    EXPECT_FALSE(monitor->keyTapPort());
    EXPECT_EQ(sim->keyboardEventTap.liveTapCount(), 0) << "the earlier tap was removed first";
    sim->keyboardEventTap.refuse(false);
    monitor->installKeyTap();
    EXPECT_TRUE(monitor->keyTapPort());
}

TEST_F(GlobalCircleMonitorTest, ArrowHotKeysComeAndGoInTableOrderSkippingKeysHeldElsewhere) {
    // Another program holds ⌘→, so id 2 is missing below while the rest of the table is still
    // registered. Id 12 uses the same key with Shift, a different combination (256 + 512 = 768),
    // and is therefore free.
    sim->hotKeys.holdElsewhere(124, 256);
    monitor->registerArrowHotKeys();
    monitor->registerArrowHotKeys();  // registering again replaces
    std::vector<std::tuple<std::uint32_t, int, std::uint32_t>> registered;
    for (const auto& r : sim->hotKeys.registered()) registered.emplace_back(r.id.id, r.keyCode, r.modifiers);
    EXPECT_EQ(registered, (std::vector<std::tuple<std::uint32_t, int, std::uint32_t>>{{100, 42, 256},
                                                                                      {1, 123, 256},
                                                                                      {3, 125, 256},
                                                                                      {4, 126, 256},
                                                                                      {11, 123, 768},
                                                                                      {12, 124, 768},
                                                                                      {13, 125, 768},
                                                                                      {14, 126, 768}}));

    EXPECT_TRUE(sim->hotKeys.press(123, 768));
    EXPECT_TRUE(nudges.empty()) << "hot-key work waits for the main loop";
    sim->mainLoop.runPending();
    EXPECT_EQ(nudges, (std::vector<Nudge>{{true, -1, 0}}));

    monitor->unregisterArrowHotKeys();
    // The toggle, id 100, is kept apart from the arrows and survives their removal.
    EXPECT_EQ(sim->hotKeys.registered().size(), 1u);
    EXPECT_FALSE(sim->hotKeys.press(123, 256));
}

// An identifier with the monitor's signature is claimed even if its id is not in the table, and
// then nothing is scheduled. A foreign signature or a missing identifier is declined, although the
// id 100 in the fourth row equals the toggle's.
TEST_F(GlobalCircleMonitorTest, TheHotKeyHandlerAnswersOnlyForItsOwnSignature) {
    const std::uint32_t orbl = fourCharCode("ORBL");
    struct Case {
        const char* name;
        HotKeyPress press;
        HotKeyAnswer answer;
        int toggles;
        std::size_t nudges;
    } cases[] = {
        {"the toggle", {HotKeyId{orbl, 100}}, HotKeyAnswer::handled, 1, 0},
        {"an arrow", {HotKeyId{orbl, 13}}, HotKeyAnswer::handled, 0, 1},
        {"an unknown id is handled and does nothing", {HotKeyId{orbl, 7}}, HotKeyAnswer::handled, 0, 0},
        {"another signature", {HotKeyId{fourCharCode("ABCD"), 100}}, HotKeyAnswer::notHandled, 0, 0},
        {"an unreadable identifier", {std::nullopt}, HotKeyAnswer::notHandled, 0, 0},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(sim->hotKeys.deliver(c.press), c.answer) << c.name;
        sim->mainLoop.runPending();
        EXPECT_EQ(toggles, c.toggles) << c.name;
        EXPECT_EQ(nudges.size(), c.nudges) << c.name;
    }
}

// A shared edge belongs to one screen: x = 1440 is outside the primary, which ends there, and
// inside the right one, which begins there. (1500, 850) is below neither origin but past the right
// screen's height of 800, so the main screen is used. With no screens there is no fallback and the
// result is empty.
TEST_F(GlobalCircleMonitorTest, ScreenContainingTreatsFarEdgesAsOutsideAndFallsBackToTheMainScreen) {
    const Screen right = SimScreens::makeScreen(1, {1440, 0, 1280, 800});
    sim->screens.setScreens({primary, right});
    EXPECT_EQ(monitor->screenContaining({1439.5, 10}), primary);
    EXPECT_EQ(monitor->screenContaining({1440, 10}), right);
    EXPECT_EQ(monitor->screenContaining({1500, 850}), primary) << "off every screen: the main screen";
    sim->screens.setScreens({});
    EXPECT_FALSE(monitor->screenContaining({0, 0}));
}

TEST_F(GlobalCircleMonitorTest, WithoutAnyScreenAGestureEndsSilently) {
    sim->screens.setScreens({});
    elsewhere(flags(Modifier::option));
    // The path is the same circle that produces a loop elsewhere, so the silence comes from the
    // lack of a screen and not from the shape.
    circle({500, 400}, 80);
    elsewhere(flags(0));
    EXPECT_TRUE(loops.empty());
    EXPECT_FALSE(surface());
}

}  // namespace
}  // namespace orbel
