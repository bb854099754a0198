#include "backends/freedesktop/LinuxPlatformTerms.h"

#include <array>

namespace orbel {

namespace {

// Phrases before the words inside them. "⌘ + Arrows" already spaces its plus; a bare ⌘ joins its key with one.
constexpr std::array kTerms{
    PlatformTerm{"System Settings", "Settings"},
    PlatformTerm{"Screen & System Audio Recording", "Screen Recording"},  // the other desktop's settings pane
    PlatformTerm{"macOS permissions", "desktop permissions"},
    PlatformTerm{"macOS display", "display"},
    PlatformTerm{"macOS", "the desktop"},
    PlatformTerm{"⌘ + ", "Super + "},
    PlatformTerm{"⌘", "Super+"},
    PlatformTerm{"⌥", "Alt"},
};

// The permission steps' instructions, whole, before the words they share with the rest.
constexpr std::array kWaylandPhrases{
    PlatformTerm{"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
                 "On sway there is nothing to allow: Orbel binds Alt itself. On another wlroots desktop, bind Alt to "
                 "Orbel's begin-circle and end-circle actions (see the README), then press Alt once."},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 "Nothing to drop here: this step turns green as soon as the desktop hands Orbel the screen's "
                 "pixels."},
};

constexpr const char* kEnableExtension =
    "GNOME lets only a shell extension see the Alt circle and the screen. Orbel Zizeriv comes with one and installs "
    "nothing by itself: run \"gnome-extensions enable zizeriv@orbel.com\" in a terminal, then log out and log in "
    "again, since GNOME on Wayland loads a newly installed extension only at a new login.";

// On GNOME both steps, and both lines of the menu, are one thing: our extension, which the user enables.
constexpr std::array kGnomeShellPhrases{
    PlatformTerm{"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
                 kEnableExtension},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 kEnableExtension},
    PlatformTerm{"Drag Orbel into Accessibility", "Enable the Orbel Zizeriv extension"},
    PlatformTerm{"Drag Orbel into Screen Recording", "Enable the Orbel Zizeriv extension"},
    PlatformTerm{"⚠ Grant Accessibility (Click to open)", "⚠ GNOME extension not enabled (Click for how)"},
    PlatformTerm{"⚠ Grant Screen Recording (Click to open)", "⚠ GNOME extension not enabled (Click for how)"},
};

template <std::size_t N>
constexpr std::array<PlatformTerm, N + kTerms.size()> beforeTheWords(const std::array<PlatformTerm, N>& phrases) {
    std::array<PlatformTerm, N + kTerms.size()> all{};
    std::size_t at = 0;
    for (const PlatformTerm& term : phrases) all[at++] = term;
    for (const PlatformTerm& term : kTerms) all[at++] = term;
    return all;
}

constexpr auto kWaylandTerms = beforeTheWords(kWaylandPhrases);
constexpr auto kGnomeShellTerms = beforeTheWords(kGnomeShellPhrases);

}  // namespace

std::span<const PlatformTerm> LinuxPlatformTerms::table() const {
    switch (session_) {
        case Session::x11: return kTerms;
        case Session::wayland: return kWaylandTerms;
        case Session::gnomeShell: return kGnomeShellTerms;
    }
    return kTerms;
}

}  // namespace orbel
