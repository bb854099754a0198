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

}  // namespace

std::span<const PlatformTerm> LinuxPlatformTerms::table() const { return kTerms; }

}  // namespace orbel
