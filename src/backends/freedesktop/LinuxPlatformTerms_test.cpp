#include "backends/freedesktop/LinuxPlatformTerms.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Every text that names the other desktop, its settings or its keys reads naturally here.
TEST(LinuxPlatformTerms, TheTextsThatNameTheOtherDesktopReadAsThisDesktopSaysThem) {
    const LinuxPlatformTerms terms;
    const std::pair<const char*, const char*> cases[] = {
        {"Open System Settings", "Open Settings"},
        {"Screen capture failed (x). Enable Screen Recording for Orbel Zizeriv in System Settings.",
         "Screen capture failed (x). Enable Screen Recording for Orbel Zizeriv in Settings."},
        {"Could not find the active macOS display.", "Could not find the active display."},
        {"Hold-⌥ circling works (Accessibility is ON!), but macOS also requires Screen & System Audio Recording to "
         "read the circled area.",
         "Hold-Alt circling works (Accessibility is ON!), but the desktop also requires Screen Recording to read "
         "the circled area."},
        {"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you circle.",
         "Grab the icon below and drop it into Screen Recording so we can read only what you circle."},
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
    };
    for (const auto& [original, local] : cases) EXPECT_EQ(withPlatformTerms(terms, original), local) << original;
}

// On Wayland the permission steps say what granted means there; the other words read as on X11.
TEST(LinuxPlatformTerms, OnWaylandThePermissionStepsSayWhatGrantedMeansThere) {
    const LinuxPlatformTerms wayland(LinuxPlatformTerms::Session::wayland);
    const std::string accessibility = withPlatformTerms(
        wayland, "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.");
    EXPECT_NE(accessibility.find("begin-circle"), std::string::npos) << accessibility;
    const std::string recording = withPlatformTerms(
        wayland, "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.");
    EXPECT_EQ(recording.find("Grab"), std::string::npos) << recording;
    EXPECT_EQ(withPlatformTerms(wayland, "Hold ⌥ to Circle: ON"), "Hold Alt to Circle: ON");
    EXPECT_EQ(withPlatformTerms(LinuxPlatformTerms(), "Click Open Settings, then grab the icon below."),
              "Click Open Settings, then grab the icon below.");
}

// Through the shell extension the permission steps and the menu tell how to enable it; the rest reads as anywhere.
TEST(LinuxPlatformTerms, ThroughTheShellExtensionThePermissionStepsTellHowToEnableIt) {
    const LinuxPlatformTerms terms(LinuxPlatformTerms::Session::gnomeShell);
    for (const char* body :
         {"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
          "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you circle."}) {
        const std::string local = withPlatformTerms(terms, body);
        EXPECT_NE(local.find("gnome-extensions enable zizeriv@orbel.com"), std::string::npos) << local;
        EXPECT_NE(local.find("log in again"), std::string::npos) << local;
    }
    EXPECT_EQ(withPlatformTerms(terms, "Drag Orbel into Screen Recording"), "Enable the Orbel Zizeriv extension");
    EXPECT_EQ(withPlatformTerms(terms, "⚠ Grant Accessibility (Click to open)"),
              "⚠ GNOME extension not enabled (Click for how)");
    EXPECT_EQ(withPlatformTerms(terms, "Hold ⌥ to Circle: ON"), "Hold Alt to Circle: ON");
    for (const auto session : {LinuxPlatformTerms::Session::x11, LinuxPlatformTerms::Session::wayland})
        EXPECT_EQ(withPlatformTerms(LinuxPlatformTerms(session), "Drag Orbel into Screen Recording"),
                  "Drag Orbel into Screen Recording");
}

}  // namespace
}  // namespace orbel
