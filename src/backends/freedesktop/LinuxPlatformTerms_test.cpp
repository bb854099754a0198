#include "backends/freedesktop/LinuxPlatformTerms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbel {
namespace {

// Every text that names the other desktop, its settings or its keys reads naturally here.
TEST(LinuxPlatformTerms, TheTextsThatNameTheOtherDesktopReadAsThisDesktopSaysThem) {
    const LinuxPlatformTerms terms{LinuxSession::x11};
    const std::pair<const char*, const char*> cases[] = {
        {"Open System Settings", "Open Settings"},
        {"Screen capture failed (x). Enable Screen Recording for Orbel Zizeriv in System Settings.",
         "Screen capture failed (x). Enable Screen Recording for Orbel Zizeriv in Settings."},
        {"Could not find the active macOS display.", "Could not find the active display."},
        {"Hold-⌥ circling works (Accessibility is ON!), but macOS also requires Screen & System Audio Recording to "
         "read the circled area.",
         "Hold-Alt circling works (Accessibility is ON!), but the desktop also requires Screen Recording to read "
         "the circled area."},
        {"2. Click \"Relaunch App\" (macOS only activates Screen Recording after restart).",
         "2. Click \"Relaunch App\" (the desktop only activates Screen Recording after restart)."},
        {"Drag-to-allow macOS permissions →", "Drag-to-allow desktop permissions →"},
        {"Orbel Zizeriv — Hold ⌥ and circle anything · ⌘ + Arrows to move",
         "Orbel Zizeriv — Hold Alt and circle anything · Super + Arrows to move"},
        {"Orbel — Hold ⌥ & circle · ⌘↑↓←→ move", "Orbel — Hold Alt & circle · Super+↑↓←→ move"},
        {"Show / Hide Overlay (⌘\\)", "Show / Hide Overlay (Super+\\)"},
        {"Drag / ⌘↑↓←→", "Drag / Super+↑↓←→"},
        {"⌥ + Circle", "Alt + Circle"},
        {"Hold ⌥ to Circle: ON", "Hold Alt to Circle: ON"},
        {"Hover Notch", "Hover Island"},
        {"Sync your plan & weekly usage directly in your Notch — no passwords.",
         "Sync your plan & weekly usage directly in your island — no passwords."},
        {"No saved clips yet — star any clip (☆) to keep it right here in your Notch.",
         "No saved clips yet — star any clip (☆) to keep it right here in your island."},
    };
    for (const auto& [original, local] : cases) EXPECT_EQ(withPlatformTerms(terms, original), local) << original;
}

// The permission screens name lists and a button of the other desktop; each display server says what is true.
TEST(LinuxPlatformTerms, ThePermissionScreensSayWhatGrantingMeansOnEachDisplayServer) {
    const char* accessibilityBody =
        "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.";
    const char* screenRecordingBody =
        "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you circle.";
    for (const LinuxSession session : {LinuxSession::x11, LinuxSession::wayland, LinuxSession::kde}) {
        const LinuxPlatformTerms terms{session};
        for (const char* text : {accessibilityBody, screenRecordingBody, "Drag Orbel into Accessibility",
                                 "Drag Orbel into Screen Recording"}) {
            const std::string local = withPlatformTerms(terms, text);
            EXPECT_EQ(local.find("Open Settings"), std::string::npos) << local;
            EXPECT_EQ(local.find("Drag Orbel"), std::string::npos) << local;
            EXPECT_EQ(local.find("drop it"), std::string::npos) << local;
        }
    }
    const LinuxPlatformTerms x11{LinuxSession::x11};
    EXPECT_EQ(withPlatformTerms(x11, accessibilityBody),
              "An X11 desktop keeps no Accessibility list: Orbel follows Alt and the pointer through the X server's "
              "RECORD extension, so there is nothing to grant here.");
    EXPECT_EQ(withPlatformTerms(x11, "Drag Orbel into Screen Recording"), "Screen Recording is not available here");
    const LinuxPlatformTerms wayland{LinuxSession::wayland};
    EXPECT_NE(withPlatformTerms(wayland, screenRecordingBody), withPlatformTerms(x11, screenRecordingBody));
    EXPECT_NE(withPlatformTerms(wayland, accessibilityBody).find("begin-circle"), std::string::npos)
        << "other wlroots desktops are told which actions to bind";
}

// KDE binds no Alt alone: the tray and the steps name the key it took instead, and where to change it.
TEST(LinuxPlatformTerms, OnKdeTheTextsNameTheGestureKeyAndWhereToChangeIt) {
    const LinuxPlatformTerms kde{LinuxSession::kde};
    EXPECT_EQ(withPlatformTerms(kde, "Hold ⌥ to Circle: ON"), "Hold Alt+Z to Circle: ON");
    EXPECT_EQ(withPlatformTerms(kde, "Orbel Zizeriv — Hold ⌥ and circle anything · ⌘ + Arrows to move"),
              "Orbel Zizeriv — Hold Alt+Z and circle anything · Super + Arrows to move");
    const std::string step = withPlatformTerms(
        kde, "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.");
    for (const char* named : {"Alt+Z", "System Settings, Shortcuts, Orbel_Zizeriv",
                              "\"Circle something on the screen while held\""})
        EXPECT_NE(step.find(named), std::string::npos) << named << " in " << step;
    EXPECT_EQ(withPlatformTerms(kde, "Drag Orbel into Accessibility"), "Allow Orbel's Alt+Z shortcut");
}

// The key the user bound in System Settings replaces Alt+Z in every text, and the texts are made again; a gesture
// left without a key says how to give it one. Elsewhere Alt stays.
TEST(LinuxPlatformTerms, OnKdeTheTextsFollowTheKeyTheDesktopBound) {
    const char* step = "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.";
    LinuxPlatformTerms kde{LinuxSession::kde};
    int changes = 0;
    kde.onChanged = [&changes] { ++changes; };
    kde.setGestureKey("Ctrl+Alt+C");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(withPlatformTerms(kde, "Hold ⌥ to Circle: ON"), "Hold Ctrl+Alt+C to Circle: ON");
    EXPECT_EQ(withPlatformTerms(kde, "Drag Orbel into Accessibility"), "Allow Orbel's Ctrl+Alt+C shortcut");
    EXPECT_NE(withPlatformTerms(kde, step).find("while you hold Ctrl+Alt+C."), std::string::npos);
    EXPECT_EQ(withPlatformTerms(kde, "Show / Hide Overlay (⌘\\)"), "Show / Hide Overlay (Super+\\)");
    kde.setGestureKey("Ctrl+Alt+C");
    EXPECT_EQ(changes, 1) << "the same key changes nothing";

    kde.setGestureKey("");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(withPlatformTerms(kde, "Drag Orbel into Accessibility"), "Give Orbel's circle shortcut a key");
    const std::string unbound = withPlatformTerms(kde, step);
    for (const char* named : {"bound no key", "System Settings, Shortcuts, Orbel_Zizeriv",
                              "\"Circle something on the screen while held\" a key"})
        EXPECT_NE(unbound.find(named), std::string::npos) << named << " in " << unbound;

    LinuxPlatformTerms wayland{LinuxSession::wayland};
    wayland.onChanged = [&changes] { ++changes; };
    wayland.setGestureKey("Ctrl+Alt+C");
    EXPECT_EQ(withPlatformTerms(wayland, "Hold ⌥ to Circle: ON"), "Hold Alt to Circle: ON");
    EXPECT_EQ(changes, 2);
}

// Through the shell extension the permission steps and the menu tell how to enable it; the rest reads as anywhere.
TEST(LinuxPlatformTerms, ThroughTheShellExtensionThePermissionStepsTellHowToEnableIt) {
    const LinuxPlatformTerms terms(LinuxSession::gnomeShell);
    for (const char* body :
         {"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
          "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you circle."}) {
        const std::string local = withPlatformTerms(terms, body);
        EXPECT_NE(local.find("gnome-extensions enable zizeriv@orbel.com"), std::string::npos) << local;
        EXPECT_NE(local.find("log in again"), std::string::npos) << local;
        EXPECT_NE(local.find("Circle Screen Now in the menu reads the whole screen"), std::string::npos) << local;
    }
    EXPECT_EQ(withPlatformTerms(terms, "Drag Orbel into Screen Recording"), "Enable the Orbel Zizeriv extension");
    EXPECT_EQ(withPlatformTerms(terms, "⚠ Grant Accessibility (Click to open)"),
              "⚠ GNOME extension not enabled (Click for how)");
    EXPECT_EQ(withPlatformTerms(terms, "Hold ⌥ to Circle: ON"), "Hold Alt to Circle: ON");
    for (const auto session : {LinuxSession::x11, LinuxSession::wayland})
        EXPECT_NE(withPlatformTerms(LinuxPlatformTerms(session), "Drag Orbel into Screen Recording"),
                  "Enable the Orbel Zizeriv extension");
}

// Each way the shell can hold the extension gets the step that mends it, and what works meanwhile.
TEST(LinuxPlatformTerms, ThePermissionStepsSayWhatTheExtensionsStateNeeds) {
    const std::pair<ShellExtensionState, std::vector<const char*>> cases[] = {
        {ShellExtensionState::disabled, {"gnome-extensions enable zizeriv@orbel.com", "log in again"}},
        {ShellExtensionState::notInstalled,
         {"has not found", "log in again", "gnome-extensions enable", "~/.local/share/gnome-shell/extensions"}},
        {ShellExtensionState::failed, {"failed to start", "gnome-extensions info zizeriv@orbel.com"}},
        {ShellExtensionState::outOfDate, {"another GNOME version", "log in again"}},
        {ShellExtensionState::olderRunning, {"older copy", "log in again"}},
    };
    for (const auto& [state, phrases] : cases) {
        const LinuxPlatformTerms terms(LinuxSession::gnomeShell, state);
        const std::string body = withPlatformTerms(
            terms, "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.");
        EXPECT_EQ(body, LinuxPlatformTerms::shellExtensionAdvice(state));
        for (const char* phrase : phrases) EXPECT_NE(body.find(phrase), std::string::npos) << phrase << ": " << body;
        EXPECT_NE(body.find("Circle Screen Now in the menu reads the whole screen"), std::string::npos) << body;
    }
}

}  // namespace
}  // namespace orbel
