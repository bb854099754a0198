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

constexpr auto kWaylandTerms = [] {
    std::array<PlatformTerm, kWaylandPhrases.size() + kTerms.size()> all{};
    std::size_t at = 0;
    for (const PlatformTerm& term : kWaylandPhrases) all[at++] = term;
    for (const PlatformTerm& term : kTerms) all[at++] = term;
    return all;
}();

}  // namespace

std::span<const PlatformTerm> LinuxPlatformTerms::table() const {
    if (session_ == Session::wayland) return kWaylandTerms;
    return kTerms;
}

}  // namespace orbel
