/*
 * Builds the table that turns the app's macOS wording into wording for the Linux session at hand.
 * The constructor picks the session's own terms and puts the common ones after them, so whole
 * sentences stand ahead of the shorter phrases they contain. GNOME's step bodies depend on the
 * state of the shell extension. KDE's texts depend on the bound key, so setGestureKey builds that
 * table, and builds it again when the key changes, then calls onChanged.
 */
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

// The left-hand texts are the same four as in the X11 table; a change to one of them has to be
// made in both, and in the KDE and GNOME texts below.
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

// This title and the body below stand apart from kKdeTerms because their KDE replacements name the
// bound key and are put together at run time.
constexpr const char* kAccessibilityTitle = "Drag Orbel into Accessibility";
constexpr const char* kAccessibilityBody =
    "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.";
// Spliced into the middle of both KDE bodies, so it carries no closing punctuation.
constexpr const char* kWhereToChange = "System Settings, Shortcuts, Orbel_Zizeriv";

// KDE will not take Alt alone as a shortcut: the gesture is held on the key it took instead, and so the texts
// name that key where they name Alt. The desktop files our shortcuts under our name in its settings.
constexpr std::array kKdeTerms{
    PlatformTerm{"Drag Orbel into Screen Recording", "Allow Orbel to read the screen"},
    PlatformTerm{"Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you "
                 "circle.",
                 "Nothing to drop here: this step turns green as soon as KWin hands Orbel the screen's pixels. It "
                 "reads only what you circle."},
};

// This and kNewLogin are clauses that start in lower case and end without a full stop, so the
// advice can join them in either order.
constexpr const char* kEnable = "run \"gnome-extensions enable zizeriv@orbel.com\" in a terminal";
constexpr const char* kNewLogin =
    "log out and log in again, since GNOME on Wayland loads a newly installed extension only at a new login";
// Starts with a space because it follows the full stop of the advice.
constexpr const char* kMeanwhile =
    " Until then, Circle Screen Now in the menu reads the whole screen through GNOME's screenshot portal, which asks "
    "you once; the Alt circle, the shortcuts and the panels' places wait for the extension.";

// On GNOME both steps, and both lines of the menu, are one thing: our extension, which the user enables. The steps'
// bodies are the advice for the extension's state (first in the table).
constexpr std::array kGnomeShellSteps{
    "Click Open Settings, then grab the icon below and drop it straight into the Accessibility list.",
    "Grab the icon below and drop it into Screen & System Audio Recording so we can read only what you circle.",
};
// Only titles and menu lines are here. The two step bodies come from kGnomeShellSteps, each paired
// with the advice text.
constexpr std::array kGnomeShellTerms{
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

// Joins the reason, the remedy for the given state and kMeanwhile. The order of the remedy differs
// by state: a disabled extension is enabled first and loaded at the next login, while one the
// shell has not found needs the new login first, before it can be enabled.
std::string LinuxPlatformTerms::shellExtensionAdvice(ShellExtensionState extension) {
    const std::string why = "GNOME lets only a shell extension see the Alt circle and the screen. ";
    std::string advice;
    // There is no default case: a value outside the listed ones would leave the advice empty and
    // return kMeanwhile alone.
    switch (extension) {
    // The running state has no text of its own and shares that of the disabled one.
    case ShellExtensionState::running:
    case ShellExtensionState::disabled:
        advice = why + "Orbel Zizeriv comes with one and installs nothing by itself: " + kEnable + ", then " +
                 kNewLogin + ".";
        break;
    case ShellExtensionState::notInstalled:
        advice = why + "GNOME Shell has not found Orbel Zizeriv's: it is installed with the application into "
                       "share/gnome-shell/extensions. If it was installed since you logged in, " + kNewLogin +
                 "; then " + kEnable + ". Installed under a folder GNOME does not read, copy zizeriv@orbel.com into "
                 "~/.local/share/gnome-shell/extensions first.";
        break;
    case ShellExtensionState::failed:
        advice = why + "Orbel Zizeriv's failed to start in this shell, and \"gnome-extensions info "
                       "zizeriv@orbel.com\" says why. Once that is mended, " + kNewLogin + ".";
        break;
    case ShellExtensionState::outOfDate:
        advice = why + "The Orbel Zizeriv extension installed here is made for another GNOME version: install the "
                       "application built for this one, then " + kNewLogin + ".";
        break;
    case ShellExtensionState::olderRunning:
        advice = why + "The shell still runs an older copy of Orbel Zizeriv's: " + kNewLogin + ".";
        break;
    }
    return advice + kMeanwhile;
}

LinuxPlatformTerms::LinuxPlatformTerms(LinuxSession session, ShellExtensionState extension) {
    // X11 is the fallback for a session that none of the tests below picks out. The span may point
    // at these arrays because they have static storage.
    std::span<const PlatformTerm> own = kX11Terms;
    if (session == LinuxSession::wayland) own = kWaylandTerms;
    if (session == LinuxSession::kde) {
        kde_ = true;
        // kde_ has to be set first, since setGestureKey does nothing without it. The call fills
        // the whole table, common terms included, which is why the constructor returns here.
        setGestureKey(kRequestedGestureKey);
        return;
    }
    if (session == LinuxSession::gnomeShell) {
        own = kGnomeShellTerms;
        // The advice is kept in a member and set before the entries that use it, since a term that
        // can sit in a constexpr table cannot own text made at run time.
        advice_ = shellExtensionAdvice(extension);
        for (const char* step : kGnomeShellSteps) table_.push_back({step, advice_});
    }
    // The order matters: the sentence about dropping the icon into "Screen & System Audio
    // Recording" must come before the common term for that phrase alone.
    table_.insert(table_.end(), own.begin(), own.end());
    table_.insert(table_.end(), kCommonTerms.begin(), kCommonTerms.end());
}

// Makes the KDE texts name the given key. An empty key means that Plasma has bound none, and the
// texts then ask the user to assign one.
void LinuxPlatformTerms::setGestureKey(const std::string& key) {
    // An unchanged key is ignored once a table exists. The check for an empty table lets the
    // constructor's call through even if the key equals the initial gestureKey_.
    if (!kde_ || (!table_.empty() && key == gestureKey_)) return;
    gestureKey_ = key;
    const std::string shortcut = "\"Circle something on the screen while held\"";
    if (key.empty()) {
        gestureTitle_ = "Give Orbel's circle shortcut a key";
        gestureBody_ = std::string("KDE Plasma has bound no key to Orbel's circle: open ") + kWhereToChange +
                       ", and give " + shortcut + " a key. This step turns green once it has one.";
        gestureWord_ = "the circle shortcut";
    } else {
        // With the key "Meta+Z" the title reads "Allow Orbel's Meta+Z shortcut", and the body says
        // to hold Meta+Z.
        gestureTitle_ = "Allow Orbel's " + key + " shortcut";
        gestureBody_ = "KDE Plasma takes no shortcut of Alt alone, so Orbel circles while you hold " + key +
                       ". This step turns green once Plasma has bound it; to use another key, open " +
                       kWhereToChange + ", and change " + shortcut + ".";
        gestureWord_ = key;
    }
    // The gesture strings are final by now, as the entries built from them require. Assigning a
    // new list also drops the entries made for the previous key.
    table_ = {{kAccessibilityTitle, gestureTitle_}, {kAccessibilityBody, gestureBody_}};
    table_.insert(table_.end(), kKdeTerms.begin(), kKdeTerms.end());
    // Placed ahead of the common terms, which also hold an entry for this sign that gives Alt.
    table_.push_back({"⌥", gestureWord_});
    table_.insert(table_.end(), kCommonTerms.begin(), kCommonTerms.end());
    // Comes last, so that a listener finds the finished table.
    if (onChanged) onChanged();
}

}  // namespace orbel
