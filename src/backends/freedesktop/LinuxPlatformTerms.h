#pragma once

#include "platform/PlatformTerms.h"

#include <string>
#include <vector>

namespace orbel {

// The display server a Linux session runs on: what the permissions mean differs between them.
// GNOME on Wayland is apart: only our shell extension gives what the road needs there. KDE Plasma on Wayland
// gives the gesture's keys through its shortcut settings.
enum class LinuxSession { x11, wayland, kde, gnomeShell };

// How GNOME Shell holds our extension, as far as the permission steps must tell the user what to do about it.
enum class ShellExtensionState { running, notInstalled, disabled, failed, outOfDate, olderRunning };

// The other desktop's names as a Linux desktop says them: its settings application is "Settings", its name
// becomes "the desktop", Option is Alt, Command is Super and the notch is the island. The permission screens say
// what granting means on the session's display server, where the other desktop has lists to drop the app into.
class LinuxPlatformTerms final : public PlatformTerms {
public:
    explicit LinuxPlatformTerms(LinuxSession session,
                                ShellExtensionState extension = ShellExtensionState::disabled);
    LinuxPlatformTerms(const LinuxPlatformTerms&) = delete;  // the table points into advice_
    LinuxPlatformTerms& operator=(const LinuxPlatformTerms&) = delete;
    std::span<const PlatformTerm> table() const override { return table_; }

    // How KDE writes the key we ask it to hold the gesture on; the texts name it until KDE answers.
    static constexpr const char* kRequestedGestureKey = "Alt+Z";
    // On KDE, the key the desktop bound the gesture to, as it writes it ("Ctrl+Alt+C"); empty when it bound none.
    // Elsewhere the gesture is Alt's and this changes nothing.
    void setGestureKey(const std::string& key);

    // What GNOME's permission steps say, for the extension as the shell holds it.
    static std::string shellExtensionAdvice(ShellExtensionState extension);

private:
    std::string advice_;
    bool kde_ = false;
    std::string gestureKey_, gestureTitle_, gestureBody_, gestureWord_;
    std::vector<PlatformTerm> table_;
};

}  // namespace orbel
