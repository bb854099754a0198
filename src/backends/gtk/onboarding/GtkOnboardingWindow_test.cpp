#include "backends/gtk/onboarding/GtkOnboardingWindow.h"

#include "app/Settings.h"
#include "onboarding/OnboardingWindowController.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/LinuxPlatformTerms.h"
#include "backends/sim/SimPlatform.h"
#include "service/ServiceClientTestBed.h"

#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orbel {
namespace {

using S = OnboardingScreen;

std::string xdotool(const std::string& arguments) { return "xdotool " + arguments + " >/dev/null 2>&1"; }

// The window on the test display, its model driven by the simulated service and clock.
class OnboardingOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_unique<OnboardingWindowController>(
            OnboardingWindowController::Roles{
                {sim.mainLoop, sim.permissions, sim.haptics, settings, client.tokens, client.signIn, client.api},
                window,
                screens,
                opener,
                terms,
                sim.unicodeText},
            "http://127.0.0.1:3003");
    }
    void TearDown() override { controller.reset(); }

    OnboardingModel& model() { return controller->model(); }
    GtkWidget* gtkWindow() { return static_cast<GtkWidget*>(window.nativeWindow()); }

    void showOn(S screen) {
        model().goToScreen(screen);
        window.center();
        window.activateAndMakeKey();
        ASSERT_TRUE(testing::spinUntil([&] {
            return gtk_widget_get_mapped(gtkWindow()) && gtk_window_is_active(GTK_WINDOW(gtkWindow()));
        })) << "the window never took the focus";
        settle();
    }
    // Lets the screen transition and the layout finish.
    void settle(double seconds = 0.5) {
        const gint64 until = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
        testing::spinUntil([&] { return g_get_monotonic_time() >= until; }, seconds + 1);
    }

    AtkObject* find(const std::string& name, AtkRole role) {
        return testing::findShowing(gtk_widget_get_accessible(gtkWindow()), name, role);
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (AtkObject* object : testing::showingAccessibles(gtk_widget_get_accessible(gtkWindow()))) {
            if (const char* name = atk_object_get_name(object); name && *name) result.emplace_back(name);
        }
        return result;
    }
    bool enabled(AtkObject* object) { return testing::hasState(object, ATK_STATE_ENABLED); }
    bool type(const std::string& text) {
        return testing::shellWhileSpinning(xdotool("type --delay 20 '" + text + "'"));
    }
    bool key(const std::string& name) { return testing::shellWhileSpinning(xdotool("key " + name)); }
    // Saves what the window shows, for people to look at.
    void snapshot(const std::string& name) {
        GdkWindow* native = gtk_widget_get_window(gtkWindow());
        GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, 1, 1);
        if (pixels) g_object_unref(pixels);
        int x = 0, y = 0;
        gdk_window_get_origin(native, &x, &y);
        pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, GtkOnboardingWindow::kWidth,
                                            GtkOnboardingWindow::kHeight);
        ASSERT_NE(pixels, nullptr);
        gdk_pixbuf_save(pixels, ("onboarding-" + name + ".png").c_str(), "png", nullptr, nullptr);
        g_object_unref(pixels);
    }

    SimPlatform sim;
    GdkScreens screens{testing::windowPlacement()};
    LinuxPlatformTerms terms;
    GtkOnboardingWindow window{testing::windowPlacement(), sim.haptics};
    Settings settings{sim.defaults};
    ServiceClientTestBed client{sim.secureStore, sim.http, sim.codecs, sim.mainLoop, sim.unicodeText};
    SystemSettingsOpener opener{sim.permissions, sim.workspace};
    std::unique_ptr<OnboardingWindowController> controller;
};

TEST_F(OnboardingOnScreen, SignsInWithTheKeyboardAlone) {
    showOn(S::signIn);
    AtkObject* send = find("Continue →", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(enabled(send)) << "blank e-mail";
    ASSERT_NE(find("you@example.com", ATK_ROLE_TEXT), nullptr);
    snapshot("sign-in");

    // The e-mail field has the focus by itself; Return in it asks for a code.
    ASSERT_TRUE(type("ada@example.com"));
    EXPECT_EQ(model().email.get(), "ada@example.com");
    EXPECT_TRUE(enabled(send));
    ASSERT_TRUE(key("Return"));
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    EXPECT_NE(sim.http.lastRequest().body->find("ada@example.com"), std::string::npos);
    sim.http.respondToLast(200, R"({"id":"challenge-1","devCode":"48213907"})");
    sim.mainLoop.runPending();
    settle();

    ASSERT_NE(find("Check your email", ATK_ROLE_LABEL), nullptr);
    EXPECT_NE(find("Local code: 48213907", ATK_ROLE_LABEL), nullptr);
    EXPECT_NE(find("Resend (45s)", ATK_ROLE_PUSH_BUTTON), nullptr);
    AtkObject* verify = find("Verify & Continue", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(verify, nullptr);
    snapshot("code");

    // The code field took the focus; seven digits leave Verify dimmed, and Return then sends nothing.
    ASSERT_TRUE(type("4821390"));
    EXPECT_FALSE(enabled(verify));
    ASSERT_TRUE(type("7"));
    EXPECT_TRUE(enabled(verify));
    ASSERT_TRUE(key("Return"));
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 2u);
    EXPECT_NE(sim.http.lastRequest().body->find("48213907"), std::string::npos);
}

TEST_F(OnboardingOnScreen, EveryScreenShowsItsTextsToAScreenReader) {
    struct Case {
        S screen;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {S::accessibility,
         {"STEP 1 OF 2 · ACCESSIBILITY", "Drag Orbel into Accessibility", "Drag this icon", "drop",
          "Open Accessibility Settings", "Already enabled? Relaunch app", "Skip for now", "Waiting for toggle…",
          "Orbel Zizeriv", "Close"}},
        {S::screenRecording,
         {"STEP 2 OF 2 · SCREEN RECORDING", "Drag Orbel into Screen Recording", "Open Screen Recording Settings"}},
        {S::ready,
         {"You're all set", "Here are the only three things to remember.", "Alt + Circle", "Drag / Super+↑↓←→",
          "Hover Notch",
          "Watch & manage your saved clips", "Start using Orbel Zizeriv"}},
        {S::account, {"Orbel Zizeriv", "Sign out", "Weekly usage", "100% left · Resets Mon",
                      "Drag-to-allow desktop permissions →", "Done"}},
    };
    for (const Case& c : cases) {
        showOn(c.screen);
        const auto shown = names();
        for (const std::string& text : c.texts) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << "screen " << int(c.screen) << ": "
                                                                               << text;
        }
        snapshot(std::to_string(int(c.screen)));
    }
    // Granted, the permission step changes its title and offers Continue instead of the wait.
    sim.permissions.accessibility = true;
    model().refreshPermissions();
    showOn(S::accessibility);
    EXPECT_NE(find("Accessibility enabled!", ATK_ROLE_LABEL), nullptr);
    EXPECT_NE(find("Continue →", ATK_ROLE_PUSH_BUTTON), nullptr);
    EXPECT_EQ(find("Open Accessibility Settings", ATK_ROLE_PUSH_BUTTON), nullptr);
    snapshot("accessibility-granted");
}

TEST_F(OnboardingOnScreen, ButtonsReachTheModelAndTheSettings) {
    showOn(S::accessibility);
    AtkObject* open = find("Open Accessibility Settings", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(open, nullptr);
    atk_action_do_action(ATK_ACTION(open), 0);
    settle(0.2);
    ASSERT_EQ(sim.workspace.opened.size(), 1u);
    EXPECT_EQ(sim.workspace.opened[0], SystemSettingsOpener::kAccessibilityLink);
    EXPECT_EQ(window.level(), WindowLevel::floating);

    atk_action_do_action(ATK_ACTION(find("Skip for now", ATK_ROLE_PUSH_BUTTON)), 0);
    settle(0.2);
    EXPECT_EQ(model().screen.get(), S::screenRecording);
}

// Screens without a text field answer Return with their main button, wherever the focus was left.
TEST_F(OnboardingOnScreen, ReturnRunsTheMainButtonOfEveryScreen) {
    // A button runs its action a moment after a key activates it.
    showOn(S::accessibility);
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(testing::spinUntil([&] { return sim.workspace.opened.size() == 1; })) << "Return opens the settings";

    sim.permissions.accessibility = true;
    model().refreshPermissions();
    showOn(S::accessibility);
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(testing::spinUntil([&] { return model().screen.get() == S::screenRecording; }))
        << "granted, Return continues";

    for (S screen : {S::ready, S::account}) {
        showOn(screen);
        ASSERT_TRUE(key("Return"));
        EXPECT_TRUE(testing::spinUntil([&] { return !window.isVisible(); })) << "screen " << int(screen);
    }
}

TEST_F(OnboardingOnScreen, TheCloseButtonHidesTheWindowAndStopsThePoll) {
    showOn(S::accessibility);
    model().startPermissionPolling();
    atk_action_do_action(ATK_ACTION(find("Close", ATK_ROLE_PUSH_BUTTON)), 0);
    ASSERT_TRUE(testing::spinUntil([&] { return !window.isVisible(); }));
    EXPECT_FALSE(model().permTimer.has_value());
}

// A window elsewhere on the desktop that takes dropped files, as a settings list does.
struct FileDropTarget {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    std::vector<std::string> uris;

    FileDropTarget() {
        gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
        gtk_window_move(GTK_WINDOW(window), 1000, 300);
        GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_uri_targets(targets, 0);
        gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_dest_set_target_list(window, targets);
        gtk_target_list_unref(targets);
        g_signal_connect(window, "drag-data-received",
                         G_CALLBACK(+[](GtkWidget*, GdkDragContext*, int, int, GtkSelectionData* data, guint, guint,
                                        gpointer self) {
                             gchar** received = gtk_selection_data_get_uris(data);
                             for (gchar** uri = received; uri && *uri; ++uri) {
                                 static_cast<FileDropTarget*>(self)->uris.emplace_back(*uri);
                             }
                             g_strfreev(received);
                         }),
                         this);
        gtk_widget_show(window);
    }
    ~FileDropTarget() { gtk_widget_destroy(window); }
};

TEST_F(OnboardingOnScreen, TheIconTileDragsTheApplicationEntryAsAFile) {
    FileDropTarget target;
    showOn(S::accessibility);
    std::vector<bool> dragStates;
    auto observation = model().observe([&](const Change& change) {
        if (change.field == "isDraggingApp") dragStates.push_back(model().isDraggingApp);
    });
    AtkObject* tile = find("Orbel Zizeriv", ATK_ROLE_PANEL);
    ASSERT_NE(tile, nullptr);
    int x = 0, y = 0, width = 0, height = 0;
    atk_component_get_extents(ATK_COMPONENT(tile), &x, &y, &width, &height, ATK_XY_SCREEN);
    // The accessible extents are in logical pixels; the pointer moves in the screen's own.
    const char* scaleText = std::getenv("GDK_SCALE");
    const int scale = scaleText ? std::max(1, std::atoi(scaleText)) : 1;
    const std::string centre = std::to_string((x + width / 2) * scale) + " " + std::to_string((y + height / 2) * scale);

    // A press that moves less than 3 points and lets go is no drag.
    ASSERT_TRUE(testing::shellWhileSpinning(xdotool("mousemove " + centre + " mousedown 1 mousemove_relative 2 0") +
                                            " && sleep 0.2 && " + xdotool("mouseup 1")));
    settle(0.3);
    EXPECT_TRUE(dragStates.empty());

    ASSERT_TRUE(testing::shellWhileSpinning(
        xdotool("mousemove " + centre + " mousedown 1") + " && sleep 0.1 && " +
        xdotool("mousemove_relative 6 0") + " && sleep 0.1 && " + xdotool("mousemove " + std::to_string(1200 * scale) + " " + std::to_string(400 * scale)) +
        " && sleep 0.2 && " + xdotool("mousemove " + std::to_string(1210 * scale) + " " + std::to_string(410 * scale)) + " && sleep 0.2 && " + xdotool("mouseup 1")));
    ASSERT_TRUE(testing::spinUntil([&] { return model().hasDroppedOnce.get(); }, 5))
        << "no accepted drop; drag states " << dragStates.size() << ", files " << target.uris.size();
    EXPECT_EQ(dragStates, (std::vector<bool>{true, false}));
    ASSERT_EQ(target.uris.size(), 1u);
    EXPECT_TRUE(target.uris[0].starts_with("file:///")) << target.uris[0];
    EXPECT_TRUE(target.uris[0].ends_with("/com.orbel.Zizeriv.desktop")) << target.uris[0];
}

}  // namespace
}  // namespace orbel
