// The tray menu as the controller builds and keeps it, on the simulated desktop.
#include "app/AppDelegate.h"
#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>


namespace orbel {
namespace {

// The rows are found and compared by their whole title, so these two texts must match the menu's
// letter for letter, the key sign included.
constexpr const char* kPaused = "Hold ⌥ to Circle: PAUSED";
constexpr const char* kOn = "Hold ⌥ to Circle: ON";

// Each test gets its own simulated desktop and controller. Nothing runs until launch(), so a test
// can first set permissions or refusals that the launch should meet.
class StatusMenuTest : public ::testing::Test {
protected:
    // Sets up a single 1440 × 900 screen before the controller runs. run() returns here, so the
    // test goes on with the launched application.
    void launch() {
        sim.screens.setScreens({SimScreens::makeScreen(0, {0, 0, 1440, 900})});
        sim.application.run(controller);
    }
    // Call this only after launch(): it dereferences the status bar's item, and none has been
    // created before then.
    SimStatusItem& item() { return *sim.statusBar.item(); }
    // Option goes down first, then the pointer moves and a mouseMoved event follows. After these
    // steps the pausing test expects an armed monitor and a visible trail.
    void armGesture() {
        sim.eventMonitors.sendToOwnWindow({EventType::flagsChanged, 0, Modifier::option});
        sim.screens.movePointer({640, 400});
        sim.eventMonitors.sendToOwnWindow({EventType::mouseMoved, 0, 0});
    }

    // The controller is built from sim.platform(), so sim must stay declared above it: members are
    // built in this order and destroyed in reverse.
    SimPlatform sim;
    AppDelegate controller{sim.platform()};
};

TEST_F(StatusMenuTest, LaunchBuildsTheItemAndItsRowsInOrderWithRelaunchPutAboveQuitLast) {
    EXPECT_EQ(sim.statusBar.itemsCreated(), 0) << "nothing before launch";
    launch();
    ASSERT_EQ(sim.statusBar.itemsCreated(), 1);
    EXPECT_EQ(controller.statusItem(), sim.statusBar.item());
    // Other tests address rows by their index in this list, separators included: 2 is the circling
    // switch, 6 and 7 the permissions, 11 the server and 12 the login row. A row added above them
    // shifts all those numbers.
    EXPECT_EQ(item().titles(), (std::vector<std::string>{
                                   "Orbel — Hold ⌥ & circle · ⌘↑↓←→ move", "—", kOn, "Circle Screen Now",
                                   "Show / Hide Overlay (⌘\\)", "—", "⚠ Grant Accessibility (Click to open)",
                                   "⚠ Grant Screen Recording (Click to open)", "—", "Permissions & Setup Guide…",
                                   "Account & Billing…", "Server: " ORBEL_DEFAULT_SERVER_URL, "Start at Login: OFF",
                                   "Relaunch App (apply permissions)", "Quit Orbel Zizeriv"}));

    // The log records how the menu was put together, which the finished rows can't show. The size
    // is checked first because log.size() - 3 is unsigned and would wrap to a huge index on a
    // shorter log.
    const std::vector<std::string>& log = item().log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "image");
    EXPECT_EQ(log[1], "toolTip");
    EXPECT_EQ(log[log.size() - 3], "add Quit Orbel Zizeriv");
    // Quit is added first and stands at index 13. Inserting Relaunch at 13 pushes it to 14, the
    // last of the 15 rows.
    EXPECT_EQ(log[log.size() - 2], "insert Relaunch App (apply permissions) at 13");
    EXPECT_EQ(log.back(), "assign");

    EXPECT_EQ(item().imageSize(), (Size{18, 18}));
    EXPECT_TRUE(item().isTemplate());
    // An empty handler would throw when called on the next line, so the test stops here if there
    // is none.
    ASSERT_TRUE(item().drawingHandler());
    EXPECT_EQ(item().drawingHandler()(18, 18).dotCentres.size(), 2u);
    EXPECT_EQ(item().toolTip(), "Orbel Zizeriv — Hold ⌥ and circle anything · ⌘ + Arrows to move");

    // Apart from separators, the header is the one row that can't be chosen: it must be disabled
    // and without an action, and the others must have both.
    for (const auto& row : item().rows()) {
        if (row.entry.separator) continue;
        // The header is told by its address, so row has to stay a reference. A copy would have
        // another address, and the header would be checked as an ordinary row.
        const bool header = &row == &item().rows().front();
        EXPECT_EQ(row.entry.enabled, !header) << row.entry.title;
        EXPECT_EQ(static_cast<bool>(row.entry.action), !header) << row.entry.title;
    }
    EXPECT_EQ(item().rowTitled("Show / Hide Overlay (⌘\\)")->entry.keyEquivalent, "\\");
    EXPECT_EQ(item().rowTitled("Relaunch App (apply permissions)")->entry.keyEquivalent, "r");
    EXPECT_EQ(item().rowTitled("Quit Orbel Zizeriv")->entry.keyEquivalent, "q");
    EXPECT_EQ(item().rowTitled("Circle Screen Now")->entry.keyEquivalent, "");
}

TEST_F(StatusMenuTest, PermissionRowsFollowTheDesktopAtLaunchOnOpeningReopeningAndActivation) {
    launch();
    EXPECT_EQ(item().titles()[6], "⚠ Grant Accessibility (Click to open)") << "the launch replaced Checking…";

    // Three separate occasions must read the permissions anew. The lambdas only capture the
    // fixture; each is run twice in the loop below.
    const std::vector<std::pair<const char*, std::function<void()>>> refreshes = {
        {"the menu opens", [&] { item().openMenu(); }},
        {"the application is started again", [&] { sim.application.reopen(); }},
        {"the application becomes active", [&] { sim.application.becomeActive(); }},
    };
    for (const auto& [when, refresh] : refreshes) {
        // The two permissions are set to opposite values and swapped halfway, so rows that were
        // mixed up or left stale would show. The menu titles and the notch state are checked
        // together because both must follow the same reading.
        sim.permissions.accessibility = true;
        sim.permissions.screenCapture = false;
        refresh();
        EXPECT_EQ(item().titles()[6], "✓ Accessibility Allowed") << when;
        EXPECT_EQ(item().titles()[7], "⚠ Grant Screen Recording (Click to open)") << when;
        EXPECT_TRUE(controller.notchState().axGranted.get()) << when;
        EXPECT_FALSE(controller.notchState().srGranted.get()) << when;

        sim.permissions.accessibility = false;
        sim.permissions.screenCapture = true;
        refresh();
        EXPECT_EQ(item().titles()[6], "⚠ Grant Accessibility (Click to open)") << when;
        EXPECT_EQ(item().titles()[7], "✓ Screen Recording Allowed") << when;
        EXPECT_FALSE(controller.notchState().axGranted.get()) << when;
        EXPECT_TRUE(controller.notchState().srGranted.get()) << when;
    }
}

TEST_F(StatusMenuTest, ARefusedKeyTapIsRetriedWhenAccessibilityIsConfirmedOnOpening) {
    // The refusal has to be in place before the launch. Then one obstacle goes at a time: first
    // the refusal, then the missing permission. The port is expected only once both are gone.
    sim.keyboardEventTap.refuse(true);
    launch();
    EXPECT_FALSE(controller.monitor().keyTapPort());
    sim.keyboardEventTap.refuse(false);
    item().openMenu();
    EXPECT_FALSE(controller.monitor().keyTapPort()) << "no Accessibility: no tap";
    sim.permissions.accessibility = true;
    item().openMenu();
    EXPECT_TRUE(controller.monitor().keyTapPort());
}

TEST_F(StatusMenuTest, PausingFromTheMenuCancelsAnArmedGestureAndTheIslandShowsIt) {
    launch();
    armGesture();
    ASSERT_TRUE(controller.monitor().armed());
    // This also guards the later check, which dereferences trailWindow again without testing it
    // for null.
    ASSERT_TRUE(controller.monitor().trailWindow && controller.monitor().trailWindow->surface().isVisible());

    // choose() takes the title currently shown. Pausing renames the row, so switching back has to
    // ask for kPaused.
    ASSERT_TRUE(item().choose(kOn));
    EXPECT_FALSE(controller.monitor().enabled);
    EXPECT_FALSE(controller.monitor().armed());
    EXPECT_FALSE(controller.monitor().trailWindow->surface().isVisible()) << "the trail is hidden";
    EXPECT_FALSE(controller.notchState().circlingEnabled.get());
    EXPECT_EQ(item().titles()[2], kPaused);

    ASSERT_TRUE(item().choose(kPaused));
    EXPECT_TRUE(controller.monitor().enabled);
    EXPECT_TRUE(controller.notchState().circlingEnabled.get());
    EXPECT_EQ(item().titles()[2], kOn);

    // Circling is on again at this point, so one toggle through the application's action, not
    // through the menu row, must end in the paused title.
    ASSERT_TRUE(sim.application.triggerAction(AppDelegate::kToggleCirclingAction));
    EXPECT_EQ(item().titles()[2], kPaused) << "the published command keeps the menu in step";
}

// Pausing turns the monitor off, yet the manual command must still lead to a finished loop.
// Circling is therefore paused first and checked to be off.
TEST_F(StatusMenuTest, CircleScreenNowDrawsALoopWhileCirclingIsPaused) {
    sim.permissions.accessibility = true;
    launch();
    ASSERT_TRUE(item().choose(kOn));
    ASSERT_FALSE(controller.monitor().enabled);

    // The pointer starts at x = 540 + 60 = 600, a point on the circle that is drawn below around
    // (540, 400) with radius 60.
    sim.screens.movePointer({600, 400});
    ASSERT_TRUE(item().choose("Circle Screen Now"));
    sim.circleOverOwnWindow({540, 400}, 60);
    EXPECT_TRUE(sim.eventMonitors.sendToOwnWindow({EventType::leftMouseDown, 0, 0}));
    // The loop is as wide as the circle's diameter, 2 × 60 = 120, with a tolerance of 2.
    EXPECT_NEAR(controller.latestLoopRect().width, 120, 2);
}

TEST_F(StatusMenuTest, AServerChangeShowsAtOnceAndARefusedOneChangesNothing) {
    launch();
    // The answer is queued before the row is chosen, since the results are checked right after
    // choose() returns. The spaces around the address are dropped, but its closing slash is kept.
    sim.alerts.answers.push_back({0, "  https://study.example/  "});
    ASSERT_TRUE(item().choose("Server: " ORBEL_DEFAULT_SERVER_URL));
    EXPECT_EQ(item().titles()[11], "Server: https://study.example/");
    EXPECT_EQ(controller.notchState().serverURL.get(), "https://study.example/");

    // This answer has no scheme and is refused, so the title keeps the former address. The row
    // itself must now be looked up under its new title.
    sim.alerts.answers.push_back({0, "study.example"});
    ASSERT_TRUE(item().choose("Server: https://study.example/"));
    EXPECT_EQ(item().titles()[11], "Server: https://study.example/");
}

// Words of the other desktop, as this one says them.
class KeyWords final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return kTable; }

private:
    // The longer "⌘ + " comes before the bare "⌘". In "⌘ + Arrows" a match on the bare sign would
    // leave "Super+ + Arrows" instead of "Super + Arrows", while "⌘↑" needs the second entry to
    // become "Super+↑".
    static constexpr PlatformTerm kTable[] = {{"⌘ + ", "Super + "}, {"⌘", "Super+"}, {"⌥", "Alt"}};
};

// Builds the menu directly on a status bar, without a controller. The test therefore plays the
// controller's part and calls showCircling() and showPermissions() itself.
TEST(StatusMenu, SpeaksTheDesktopsWordsForKeysButKeepsItsOtherTexts) {
    SimStatusBar bar;
    KeyWords words;
    StatusMenu menu(bar, words);
    int chosen = 0;
    StatusMenu::Commands commands;
    // Only this command is filled in, because the circling row is the only one the test chooses.
    // The counter proves that one choice makes one call.
    commands.toggleCircling = [&] { ++chosen; };
    menu.build(commands, {.circlingEnabled = true, .serverURL = "https://study.example"}, nullptr);
    SimStatusItem& item = *bar.item();
    EXPECT_EQ(item.titles()[0], "Orbel — Hold Alt & circle · Super+↑↓←→ move");
    EXPECT_EQ(item.titles()[2], "Hold Alt to Circle: ON");
    EXPECT_EQ(item.titles()[4], "Show / Hide Overlay (Super+\\)");
    EXPECT_EQ(item.toolTip(), "Orbel Zizeriv — Hold Alt and circle anything · Super + Arrows to move");
    ASSERT_TRUE(item.choose("Hold Alt to Circle: ON"));
    EXPECT_EQ(chosen, 1);
    menu.showCircling(false);
    // The new title must go through the key words too, not only the titles set by build().
    EXPECT_EQ(item.titles()[2], "Hold Alt to Circle: PAUSED");
    menu.showPermissions(true, false);
    EXPECT_EQ(item.titles()[6], "✓ Accessibility Allowed");
    EXPECT_EQ(item.titles()[11], "Server: https://study.example");
    EXPECT_EQ(item.titles()[12], "Start at Login: OFF");
}

TEST_F(StatusMenuTest, StartAtLoginIsOffAtFirstAndShowsWhatTheDesktopRecorded) {
    launch();
    ASSERT_TRUE(item().choose("Start at Login: OFF"));
    EXPECT_TRUE(sim.loginItem.isEnabled());
    EXPECT_EQ(item().titles()[12], "Start at Login: ON");
    // From here on the desktop turns changes down. The row already says ON, so choosing it asks
    // for OFF, and the title must stay with what is recorded.
    sim.loginItem.setRefuses(true);
    ASSERT_TRUE(item().choose("Start at Login: ON"));
    EXPECT_EQ(item().titles()[12], "Start at Login: ON") << "a refused change is not shown as made";
}

TEST_F(StatusMenuTest, QuitFromTheMenuOrAsACommandEndsTheApplication) {
    launch();
    ASSERT_TRUE(item().choose("Quit Orbel Zizeriv"));
    EXPECT_TRUE(sim.application.terminated());

    // The first application has already ended, so the command is tried on a second desktop with
    // its own controller.
    SimPlatform other;
    AppDelegate second(other.platform());
    other.application.run(second);
    ASSERT_TRUE(other.application.triggerAction(AppDelegate::kQuitAction));
    EXPECT_TRUE(other.application.terminated());
}

TEST_F(StatusMenuTest, EveryRowWithAnActionIsAlsoAPublishedCommand) {
    launch();
    // These ten names and the quit command make up the 11 actions counted below, one for each row
    // that has an action. Quit is left out because the application must still be running
    // afterwards.
    for (const char* name :
         {AppDelegate::kToggleCirclingAction, AppDelegate::kTriggerManualAction, AppDelegate::kToggleHudAction,
          AppDelegate::kAccessibilitySettingsAction, AppDelegate::kScreenRecordingSettingsAction,
          AppDelegate::kSetupGuideAction, AppDelegate::kAccountAction, AppDelegate::kPromptServerAction,
          AppDelegate::kToggleOpenAtLoginAction, AppDelegate::kRelaunchAction}) {
        EXPECT_TRUE(sim.application.triggerAction(name)) << name;
    }
    EXPECT_EQ(sim.application.actionCount(), 11u);
    EXPECT_FALSE(sim.application.terminated());
    // Named before the launch too, so that the program's help lists them.
    ASSERT_EQ(sim.application.describedCommands().size(), 11u);
    // The described names may include the quit command, so this loop comes after the check that
    // nothing has ended the application.
    for (const std::string& name : sim.application.describedCommands()) {
        EXPECT_TRUE(sim.application.triggerAction(name)) << name;
    }
}

}  // namespace
}  // namespace orbel
