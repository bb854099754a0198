#include "backends/freedesktop/LinuxPlatformTerms.h"

#include <array>

namespace orbel {

namespace {

// The permission screens' titles and bodies. No list exists to drop the app into on either display server.
constexpr std::array kX11Terms{
    PlatformTerm{"Drag Orbel into Accessibility", "Accessibility is not available here"},
    PlatformTerm{"Drag Orbel into Screen Recording", "Screen Recording is not available here"},
    PlatformTerm{"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
                 "An X11 desktop keeps no Accessibility list: Orbel follows Alt and the pointer through the X "
                 "server's RECORD extension, so there is nothing to grant here."},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 "An X11 desktop keeps no Screen Recording list: Orbel reads the circled area straight from the X "
                 "server, so there is nothing to grant here. It reads only what you circle."},
};

constexpr std::array kWaylandTerms{
    PlatformTerm{"Drag Orbel into Accessibility", "Allow Orbel's Alt shortcut"},
    PlatformTerm{"Drag Orbel into Screen Recording", "Allow Orbel to read the screen"},
    PlatformTerm{"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
                 "On sway there is nothing to allow: Orbel binds Alt itself. On another wlroots desktop, bind Alt to "
                 "Orbel's begin-circle and end-circle actions (see the README), then press Alt once."},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 "Nothing to drop here: this step turns green as soon as the desktop hands Orbel the screen's "
                 "pixels. It reads only what you circle."},
};

// KDE will not take Alt alone as a shortcut: the gesture is held on the key it took instead, and so the texts
// name that key where they name Alt. The desktop files our shortcuts under our name in its settings.
constexpr std::array kKdeTerms{
    PlatformTerm{"Drag Orbel into Accessibility", "Allow Orbel's Alt+Z shortcut"},
    PlatformTerm{"Drag Orbel into Screen Recording", "Allow Orbel to read the screen"},
    PlatformTerm{"Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
                 "KDE Plasma takes no shortcut of Alt alone, so Orbel circles while you hold Alt+Z. This step turns "
                 "green once Plasma has bound it; to use another key, open System Settings, Shortcuts, "
                 "Orbel_Zizeriv, and change \"Circle something on the screen while held\"."},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 "Nothing to drop here: this step turns green as soon as KWin hands Orbel the screen's pixels. It "
                 "reads only what you circle."},
    PlatformTerm{"⌥", "Alt+Z"},
};

constexpr const char* kEnableExtension =
    "GNOME lets only a shell extension see the Alt circle and the screen. Orbel Zizeriv comes with one and installs "
    "nothing by itself: run \"gnome-extensions enable zizeriv@orbel.com\" in a terminal, then log out and log in "
    "again, since GNOME on Wayland loads a newly installed extension only at a new login.";

// On GNOME both steps, and both lines of the menu, are one thing: our extension, which the user enables.
constexpr std::array kGnomeShellTerms{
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

// Phrases before the words inside them. "⌘ + Arrows" already spaces its plus; a bare ⌘ joins its key with one.
constexpr std::array kCommonTerms{
    PlatformTerm{"System Settings", "Settings"},
    PlatformTerm{"Screen & System Audio Recording", "Screen Recording"},  // the other desktop's settings pane
    PlatformTerm{"macOS permissions", "desktop permissions"},
    PlatformTerm{"macOS display", "display"},
    PlatformTerm{"macOS", "the desktop"},
    PlatformTerm{"Hover Notch", "Hover Island"},  // no screen here has a camera notch
    PlatformTerm{"in your Notch", "in your island"},
    PlatformTerm{"⌘ + ", "Super + "},
    PlatformTerm{"⌘", "Super+"},
    PlatformTerm{"⌥", "Alt"},
};

}  // namespace

LinuxPlatformTerms::LinuxPlatformTerms(LinuxSession session) {
    std::span<const PlatformTerm> own = kX11Terms;
    if (session == LinuxSession::wayland) own = kWaylandTerms;
    if (session == LinuxSession::kde) own = kKdeTerms;
    if (session == LinuxSession::gnomeShell) own = kGnomeShellTerms;
    table_.assign(own.begin(), own.end());
    table_.insert(table_.end(), kCommonTerms.begin(), kCommonTerms.end());
}

}  // namespace orbel
