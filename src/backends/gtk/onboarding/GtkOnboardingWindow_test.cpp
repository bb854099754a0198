/*
 * Exercises the setup window on a real display: it is shown, typed into, clicked and dragged from,
 * while the service, the clock and the permissions behind it are simulated. A fixture wires a
 * window controller to both halves, and each case brings up a screen, acts through key presses,
 * accessibility actions or pointer commands, then checks the model, the recorded requests and what
 * is on the display. Simulated work advances when the simulated loop is run, GTK's own when the
 * helpers spin its loop, so most steps need one or both before a check.
 */
#include "backends/gtk/onboarding/GtkOnboardingWindow.h"

#include "app/Settings.h"
#include "onboarding/OnboardingViews.h"
#include "onboarding/OnboardingWindowController.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/LinuxPlatformTerms.h"
#include "backends/sim/SimPlatform.h"
#include "service/EmailField.h"
#include "service/ServiceClientTestBed.h"

#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orbel {
namespace {

using S = OnboardingScreen;

// Silenced, but its exit status is kept, so joined with && a failing command ends the chain and
// fails the step that ran it.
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
    // The controller was handed the window and the simulated roles, so it goes while those are
    // still alive.
    void TearDown() override { controller.reset(); }

    OnboardingModel& model() { return controller->model(); }
    GtkWidget* gtkWindow() { return static_cast<GtkWidget*>(window.nativeWindow()); }

    // Waits for the window to be active, not just mapped, because typed keys go to whichever
    // window has the focus. A failed assertion in here leaves this helper but not the calling
    // test.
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
        // The default half second outlasts the 360 ms slide between screens. The limit passed to
        // spinUntil is a second longer than the wait, so the elapsed time ends it and not the
        // limit.
        const gint64 until = g_get_monotonic_time() + gint64(seconds * G_USEC_PER_SEC);
        testing::spinUntil([&] { return g_get_monotonic_time() >= until; }, seconds + 1);
    }

    AtkObject* find(const std::string& name, AtkRole role) {
        return testing::findShowing(gtk_widget_get_accessible(gtkWindow()), name, role);
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (AtkObject* object : testing::showingAccessibles(gtk_widget_get_accessible(gtkWindow()))) {
            // Containers often have no accessible name; null and empty ones are left out, which
            // also keeps a null from reaching the string.
            if (const char* name = atk_object_get_name(object); name && *name) result.emplace_back(name);
        }
        return result;
    }
    bool enabled(AtkObject* object) { return testing::hasState(object, ATK_STATE_ENABLED); }
    bool type(const std::string& text) { return testing::typeText(text); }
    bool key(const std::string& names) { return testing::pressKeys(names); }
    // Saves what the window shows, for people to look at.
    void snapshot(const std::string& name) {
        const auto where = testing::windowOnDesktop(gtkWindow());
        ASSERT_TRUE(where);
        EXPECT_TRUE(testing::saveScreenPixels(int(where->x), int(where->y), GtkOnboardingWindow::kWidth,
                                              GtkOnboardingWindow::kHeight, "onboarding-" + name + ".png"));
    }

    // Members are built in this order, and the later ones take references into the simulated
    // platform, so it has to stay first. The controller is last and is filled in SetUp.
    SimPlatform sim;
    GdkScreens screens{testing::windowPlacement()};
    LinuxPlatformTerms terms{LinuxSession::x11};
    GtkOnboardingWindow window{testing::windowPlacement(), sim.haptics};
    Settings settings{sim.defaults};
    ServiceClientTestBed client{sim.secureStore, sim.http, sim.codecs, sim.mainLoop, sim.unicodeText};
    SystemSettingsOpener opener{sim.permissions, sim.workspace};
    std::unique_ptr<OnboardingWindowController> controller;
};

// Walks the whole sign-in without the pointer. The number of recorded exchanges shows which key
// presses reached the service: one after asking for the code, two after verifying it.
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
    // The request is run by the simulated loop, not by GTK's, so nothing is recorded until that
    // loop has had its turn.
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    EXPECT_NE(sim.http.lastRequest().body->find("ada@example.com"), std::string::npos);
    sim.http.respondToLast(200, R"({"id":"challenge-1","devCode":"48213907"})");
    sim.mainLoop.runPending();
    settle();

    ASSERT_NE(find("Check your email", ATK_ROLE_LABEL), nullptr);
    EXPECT_NE(find("Local code: 48213907", ATK_ROLE_LABEL), nullptr);
    // The simulated clock has not moved since the answer, so the wait still stands at its full 45
    // seconds.
    EXPECT_NE(find("Resend (45s)", ATK_ROLE_PUSH_BUTTON), nullptr);
    AtkObject* verify = find("Verify & Continue", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(verify, nullptr);
    snapshot("code");
    // And it is drawn focused, the gold edge on its top, as a person sees it.
    GtkWidget* field = gtk_window_get_focus(GTK_WINDOW(gtkWindow()));
    ASSERT_TRUE(field && GTK_IS_ENTRY(field));
    EXPECT_TRUE(gtk_widget_get_state_flags(field) & GTK_STATE_FLAG_FOCUSED) << "the window is not the active one";
    int fieldX = 0, fieldY = 0;
    gtk_widget_translate_coordinates(field, gtkWindow(), 0, 0, &fieldX, &fieldY);
    const auto where = testing::windowOnDesktop(gtkWindow());
    ASSERT_TRUE(where);
    // A strip one pixel wide and two high at the middle of the field's top edge. One gold pixel in
    // it is enough, so the edge may fall on either row.
    const auto edge = testing::screenPixels(int(where->x) + fieldX + gtk_widget_get_allocated_width(field) / 2,
                                            int(where->y) + fieldY, 1, 2);
    ASSERT_TRUE(edge);
    // Pixels come as 0xRRGGBB. 0xd4a640 is 212, 166, 64 and passes: red is over 120 and over
    // green, and green exceeds blue by more than 30. White and greys fail, their channels being
    // equal.
    const auto gold = [](std::uint32_t p) {
        const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
        return r > 120 && r > g && g > b + 30;
    };
    EXPECT_TRUE(std::any_of(edge->pixels.begin(), edge->pixels.end(), gold)) << std::hex << edge->pixels.front();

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

// Over a white window, a blank stretch of the card (in its margin, away from the glow) shows the card's own colour
// unless the compositor blurs what lies behind it, in which case the card asks for the blur and stays translucent.
TEST_F(OnboardingOnScreen, TheCardIsOpaqueUnlessTheCompositorBlursBehindIt) {
    if (!gdk_screen_is_composited(gdk_screen_get_default())) GTEST_SKIP() << "opaque anyway without a compositor";
    GtkWidget* behind = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(behind), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(behind), 1000, 800);
    gtk_window_move(GTK_WINDOW(behind), 220, 50);
    GtkCssProvider* white = gtk_css_provider_new();
    gtk_css_provider_load_from_data(white, "window{background:#ffffff;}", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(behind), GTK_STYLE_PROVIDER(white),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_show(behind);
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(behind); }));

    // 12 pixels in lies within the 26-point side margin, clear of the pages. From the glow's
    // centre the point is 202 across and 250 down, about 321 away and well past its reach of 230.
    const auto cardPixel = [&] {
        const auto where = testing::windowOnDesktop(gtkWindow());
        const auto pixel = where ? testing::screenPixels(int(where->x) + 12,
                                                         int(where->y) + GtkOnboardingWindow::kHeight / 2, 1, 1)
                                 : std::nullopt;
        const std::uint32_t p = pixel ? pixel->at(0, 0) : 0;
        return std::vector<int>{int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
    };
    // What a card of this alpha gives over white, within 4 levels per channel. A channel of 0.05
    // at alpha 0.9 gives 0.9 × 12.75 + 0.1 × 255, about 37; at alpha 1 it gives about 13.
    const auto near = [](const std::vector<int>& rgb, double alpha) {
        const double own[] = {kOnboardingBackground.red, kOnboardingBackground.green, kOnboardingBackground.blue};
        for (int i = 0; i < 3; ++i) {
            if (std::abs(rgb[i] - (alpha * own[i] * 255 + (1 - alpha) * 255)) > 4) return false;
        }
        return true;
    };
    showOn(S::signIn);
    EXPECT_TRUE(testing::spinUntil([&] { return near(cardPixel(), 1); }, 10))
        << cardPixel()[0] << "," << cardPixel()[1] << "," << cardPixel()[2];
    // The blur is offered and asked for through the X server's properties; sway offers none.
    if (!testing::onWayland()) {
        const std::string xid = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(gtkWindow())));
        // xprop prints an equals sign only for a property that is set, so its absence means no
        // blur was asked for.
        EXPECT_EQ(testing::output("xprop -id " + xid + " _KDE_NET_WM_BLUR_BEHIND_REGION").find("= "),
                  std::string::npos);

        // The window asks for the blur when it maps, so it is hidden first and shown again once
        // the root window carries the offer. Hiding keeps the X window, and the id taken above
        // stays good.
        gtk_widget_hide(gtkWindow());
        ASSERT_EQ(testing::shell("xprop -root -f _KDE_NET_WM_BLUR_BEHIND_REGION 32c -set "
                                 "_KDE_NET_WM_BLUR_BEHIND_REGION 0"), 0);
        showOn(S::signIn);
        const std::string asked = testing::output("xprop -id " + xid + " _KDE_NET_WM_BLUR_BEHIND_REGION");
        // The root property is shared by the whole display, so it is removed as soon as the answer
        // is read. The card stays translucent for the check below, because it decided at mapping
        // and does not look again until the next one.
        testing::shell("xprop -root -remove _KDE_NET_WM_BLUR_BEHIND_REGION");
        EXPECT_NE(asked.find("= "), std::string::npos) << asked;
        EXPECT_TRUE(testing::spinUntil([&] { return near(cardPixel(), kOnboardingBackground.alpha); }, 10))
            << cardPixel()[0] << "," << cardPixel()[1] << "," << cardPixel()[2];
    }
    gtk_widget_destroy(behind);
    g_object_unref(white);
}

// The HUD is a keep-above utility panel of the application; its Sign in brings this window up over it.
TEST_F(OnboardingOnScreen, ComesToTheFrontOverTheApplicationsUtilityPanel) {
    GtkWidget* hud = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_type_hint(GTK_WINDOW(hud), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_keep_above(GTK_WINDOW(hud), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(hud), 640, 690);
    gtk_widget_show(hud);
    gtk_window_present(GTK_WINDOW(hud));
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(hud); }));
    const std::string hudId = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(hud)));
    // Listed bottom to top, in hexadecimal.
    const auto stackedAbove = [&](const std::string& upper) {
        const auto position = [](const std::string& stacking, unsigned long id) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", id);
            return stacking.find(hex);
        };
        const std::string stacking = testing::output("xprop -root _NET_CLIENT_LIST_STACKING");
        const auto top = position(stacking, std::stoul(upper)), below = position(stacking, std::stoul(hudId));
        return top != std::string::npos && below != std::string::npos && top > below;
    };

    controller->showOnboarding(false);  // as the HUD's Sign in does
    ASSERT_TRUE(testing::spinUntil([&] { return gtk_widget_get_mapped(gtkWindow()); }));
    const std::string onboardingId = std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(gtkWindow())));
    // The window manager restacks and updates its list in its own time, so the order is polled,
    // not read once.
    EXPECT_TRUE(testing::spinUntil([&] { return stackedAbove(onboardingId); }))
        << testing::output("xprop -root _NET_CLIENT_LIST_STACKING") << " onboarding " << onboardingId;
    gtk_widget_destroy(hud);
}

// The wait between codes belongs to the sign-in as a whole, not to the page that shows it. Ten
// quick Returns yield one request, and going back to change the address does not bring the next
// one forward.
TEST_F(OnboardingOnScreen, QuickReturnsSendOneCodeAndChangingTheAddressKeepsTheWait) {
    showOn(S::signIn);
    ASSERT_TRUE(type("ada@example.com"));
    ASSERT_TRUE(key("Return Return Return Return Return Return Return Return Return Return"));
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    sim.http.respondToLast(200, R"({"id":"challenge-1","devCode":"48213907"})");
    sim.mainLoop.runPending();
    settle();

    AtkObject* change = find("Change email", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(change, nullptr);
    atk_action_do_action(ATK_ACTION(change), 0);
    settle();
    AtkObject* send = find("Continue →", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(enabled(send)) << "the next code waits as a resend would";
    AtkObject* field = find("you@example.com", ATK_ROLE_TEXT);
    ASSERT_NE(field, nullptr);
    // The focus is put in the field explicitly, so that this Return is known to arrive at the
    // field and the unchanged count shows that it was refused there too.
    atk_component_grab_focus(ATK_COMPONENT(field));
    ASSERT_TRUE(key("Return"));
    sim.mainLoop.runPending();
    EXPECT_EQ(sim.http.exchanges().size(), 1u);
    // Moves the simulated clock through the whole wait at once; the settling then lets GTK show
    // the button enabled.
    sim.mainLoop.advance(OnboardingModel::kResendCooldownSeconds);
    settle();
    EXPECT_TRUE(enabled(send));
    atk_action_do_action(ATK_ACTION(send), 0);
    sim.mainLoop.runPending();
    EXPECT_EQ(sim.http.exchanges().size(), 2u);
}

TEST_F(OnboardingOnScreen, AnAddressPastedAtAnyLengthIsCutToWhatAnAddressCanBeAndEchoedShort) {
    showOn(S::signIn);
    // The cut falls long before the @, so what is left is a run of the letter a. It is sent
    // nonetheless, which leaves judging the address to the service.
    const std::string huge = std::string(20000, 'a') + "@example.org";
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), huge.c_str(), -1);
    ASSERT_TRUE(key("Control_L+v"));
    // The paste arrives through the clipboard's own exchange, some time after the key press, so
    // the field is waited for.
    ASSERT_TRUE(testing::spinUntil([&] { return !model().email.get().empty(); }));
    EXPECT_EQ(model().email.get(), std::string(EmailField::kMaxLength, 'a'));
    ASSERT_TRUE(key("Return"));
    sim.mainLoop.runPending();
    ASSERT_EQ(sim.http.exchanges().size(), 1u);
    sim.http.respondToLast(200, R"({"id":"challenge-1"})");
    sim.mainLoop.runPending();
    settle();
    // The echo keeps 23 characters from the start and 24 from the end around an ellipsis, 48 in
    // all, so a long address cannot stretch the page.
    const std::string echo = "Enter the 8-digit code sent to " + std::string(23, 'a') + "…" + std::string(24, 'a');
    EXPECT_NE(find(echo, ATK_ROLE_LABEL), nullptr);
}

// With the secure store locked the sign-in still succeeds: the closing screen says the session was
// not kept, and the token can still be read in this run.
TEST_F(OnboardingOnScreen, ASessionTheKeyringCannotKeepIsSaidOnTheClosingScreen) {
    sim.secureStore.locked = true;
    // With both permissions granted beforehand, sign-in leads straight to the closing screen and
    // not to a permission step.
    sim.permissions.accessibility = sim.permissions.screenCapture = true;
    showOn(S::signIn);
    model().email = "ada@example.com";
    model().sendSignInCode();
    sim.http.respondToLast(200, R"({"id":"challenge-1"})");
    sim.mainLoop.runPending();
    model().code = "48213907";
    model().verifySignInCode();
    sim.http.respondToLast(200, R"({"token":"tok-1","account":{"email":"ada@example.com"}})");
    sim.mainLoop.runPending();
    settle();
    ASSERT_NE(find("You're all set", ATK_ROLE_LABEL), nullptr);
    EXPECT_NE(find(SignInFlow::kNotKeptLocked, ATK_ROLE_LABEL), nullptr);
    EXPECT_EQ(client.tokens.readSessionToken(), "tok-1");
}

// Looks for the expected texts among the accessible names on show; further names do not fail it.
// Waiting in showOn matters here, since during a slide the page being left is still on display.
TEST_F(OnboardingOnScreen, EveryScreenShowsItsTextsToAScreenReader) {
    struct Case {
        S screen;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {S::accessibility,
         {"STEP 1 OF 2 · ACCESSIBILITY", "Accessibility is not available here", "Drag this icon", "drop",
          "Open Accessibility Settings", "Already enabled? Relaunch app", "Skip for now", "Waiting for toggle…",
          "Orbel Zizeriv", "Close"}},
        {S::screenRecording,
         {"STEP 2 OF 2 · SCREEN RECORDING", "Screen Recording is not available here",
          "Open Screen Recording Settings"}},
        {S::ready,
         {"You're all set", "Here are the only three things to remember.", "Alt + Circle", "Drag / Super+↑↓←→",
          "Hover Island", "Watch & manage your saved clips", "Start using Orbel Zizeriv"}},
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
    // Has the model take in the new grant before the screen is looked at again.
    model().refreshPermissions();
    showOn(S::accessibility);
    EXPECT_NE(find("Accessibility enabled!", ATK_ROLE_LABEL), nullptr);
    // Nothing is granted by hand on X11, and the button the original body names is not shown.
    EXPECT_NE(find("An X11 desktop keeps no Accessibility list: Orbel follows Alt and the pointer through the X "
                   "server's RECORD extension, so there is nothing to grant here.",
                   ATK_ROLE_LABEL),
              nullptr);
    EXPECT_NE(find("Continue →", ATK_ROLE_PUSH_BUTTON), nullptr);
    EXPECT_EQ(find("Open Accessibility Settings", ATK_ROLE_PUSH_BUTTON), nullptr);
    snapshot("accessibility-granted");
}

// Activates buttons through their accessibility action, as a screen reader would, and follows the
// effect to the far end: the link handed to the simulated workspace, the window's level and the
// model's screen.
TEST_F(OnboardingOnScreen, ButtonsReachTheModelAndTheSettings) {
    showOn(S::accessibility);
    AtkObject* open = find("Open Accessibility Settings", ATK_ROLE_PUSH_BUTTON);
    ASSERT_NE(open, nullptr);
    atk_action_do_action(ATK_ACTION(open), 0);
    // The click is carried out from GTK's main loop and not inside the action call, so the loop
    // needs a moment before the checks.
    settle(0.2);
    ASSERT_EQ(sim.workspace.opened.size(), 1u);
    EXPECT_EQ(sim.workspace.opened[0], SystemSettingsOpener::kAccessibilityLink);
    // Opening the settings also lifts this window to the floating level, which keeps the tile in
    // reach above the settings window.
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

    // The same screen has another main button once the permission is granted, so Return is tried
    // on it a second time.
    sim.permissions.accessibility = true;
    model().refreshPermissions();
    showOn(S::accessibility);
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(testing::spinUntil([&] { return model().screen.get() == S::screenRecording; }))
        << "granted, Return continues";

    // The main button of these two screens ends the setup and hides the window; showOn brings it
    // back for the second round.
    for (S screen : {S::ready, S::account}) {
        showOn(screen);
        ASSERT_TRUE(key("Return"));
        EXPECT_TRUE(testing::spinUntil([&] { return !window.isVisible(); })) << "screen " << int(screen);
    }
}

TEST_F(OnboardingOnScreen, TheCloseButtonHidesTheWindowAndStopsThePoll) {
    showOn(S::accessibility);
    // The poll is started by hand so that there is a timer to stop. Close goes through
    // delete-event to the handler set with setWillClose, and the cleared timer shows that the
    // handler ran and the window was not merely hidden.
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
        // With the default behaviours on, GTK itself accepts the motion, asks for the data at the
        // drop and finishes the drag. The handler below has only to record what arrives.
        gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_dest_set_target_list(window, targets);
        gtk_target_list_unref(targets);
        g_signal_connect(window, "drag-data-received",
                         G_CALLBACK(+[](GtkWidget*, GdkDragContext*, int, int, GtkSelectionData* data, guint, guint,
                                        gpointer self) {
                             // The result is null if the data holds no URIs, hence the check in
                             // the loop; the array and its strings belong to the caller, and
                             // g_strfreev also takes null.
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

// Performs a real drag between two windows of this process with the pointer moved from outside. It
// covers both the core's rule for when a drag starts and what the receiving window is given.
TEST_F(OnboardingOnScreen, TheIconTileDragsTheApplicationEntryAsAFile) {
    FileDropTarget target;
    showOn(S::accessibility);
    // Records the flag's value at each change of it, so the sequence shows how many drags began
    // and ended. The observation is held in a variable to keep it in force to the end of the test.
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
    // A missing, zero or unreadable value counts as 1. At scale 2, a 78-wide tile at x = 100 has
    // its centre at (100 + 39) × 2 = 278 in the screen's own pixels.
    const int scale = scaleText ? std::max(1, std::atoi(scaleText)) : 1;
    const std::string centre = std::to_string((x + width / 2) * scale) + " " + std::to_string((y + height / 2) * scale);

    // A press that moves less than 3 points and lets go is no drag.
    ASSERT_TRUE(testing::shellWhileSpinning(xdotool("mousemove " + centre + " mousedown 1 mousemove_relative 2 0") +
                                            " && sleep 0.2 && " + xdotool("mouseup 1")));
    settle(0.3);
    EXPECT_TRUE(dragStates.empty());

    // The press and a short move start the drag, then the pointer jumps to (1200, 400), inside the
    // target that was placed at (1000, 300) and is 400 × 300. The last small move gives the target
    // a motion of its own before the release, and the pauses leave both sides time to answer.
    ASSERT_TRUE(testing::shellWhileSpinning(
        xdotool("mousemove " + centre + " mousedown 1") + " && sleep 0.1 && " +
        xdotool("mousemove_relative 6 0") + " && sleep 0.1 && " + xdotool("mousemove " + std::to_string(1200 * scale) + " " + std::to_string(400 * scale)) +
        " && sleep 0.2 && " + xdotool("mousemove " + std::to_string(1210 * scale) + " " + std::to_string(410 * scale)) + " && sleep 0.2 && " + xdotool("mouseup 1")));
    ASSERT_TRUE(testing::spinUntil([&] { return model().hasDroppedOnce.get(); }, 5))
        << "no accepted drop; drag states " << dragStates.size() << ", files " << target.uris.size();
    // One start and one end: the flag does not flicker on the way, and it is cleared once the drop
    // is done.
    EXPECT_EQ(dragStates, (std::vector<bool>{true, false}));
    ASSERT_EQ(target.uris.size(), 1u);
    EXPECT_TRUE(target.uris[0].starts_with("file:///")) << target.uris[0];
    EXPECT_TRUE(target.uris[0].ends_with("/com.orbel.Zizeriv.desktop")) << target.uris[0];
}

}  // namespace
}  // namespace orbel
