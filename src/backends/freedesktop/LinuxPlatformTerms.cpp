#include "backends/freedesktop/LinuxPlatformTerms.h"

#include <array>

namespace orbel {

namespace {

// Phrases before the words inside them. "⌘ + Arrows" already spaces its plus; a bare ⌘ joins its key with one.
constexpr std::array kCommonTerms{
    PlatformTerm{"System Settings", "Settings"},
    PlatformTerm{"Screen & System Audio Recording", "Screen Recording"},  // the other desktop's settings pane
    PlatformTerm{"macOS permissions", "desktop permissions"},
    PlatformTerm{"macOS display", "display"},
    PlatformTerm{"macOS", "the desktop"},
    PlatformTerm{"⌘ + ", "Super + "},
    PlatformTerm{"⌘", "Super+"},
    PlatformTerm{"⌥", "Alt"},
};

constexpr const char* kEnableExtension =
    "GNOME lets only a shell extension see the Alt circle and the screen. Orbel Zizeriv comes with one and installs "
    "nothing by itself: run \"gnome-extensions enable zizeriv@orbel.com\" in a terminal, then log out and log in "
    "again, since GNOME on Wayland loads a newly installed extension only at a new login.";

// The permission steps and the menu, where both permissions are our extension.
constexpr std::array kShellExtensionTerms{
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

template <std::size_t A, std::size_t B>
constexpr std::array<PlatformTerm, A + B> joined(const std::array<PlatformTerm, A>& first,
                                                 const std::array<PlatformTerm, B>& then) {
    std::array<PlatformTerm, A + B> all{};
    for (std::size_t i = 0; i < A; ++i) all[i] = first[i];
    for (std::size_t i = 0; i < B; ++i) all[A + i] = then[i];
    return all;
}

// The extension's sentences contain words of the common table, so they are read first.
constexpr auto kShellExtensionTable = joined(kShellExtensionTerms, kCommonTerms);

}  // namespace

std::span<const PlatformTerm> LinuxPlatformTerms::table() const {
    if (throughShellExtension_) return kShellExtensionTable;
    return kCommonTerms;
}

}  // namespace orbel
