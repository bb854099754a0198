#pragma once

#include "platform/PlatformTerms.h"

#include <vector>

namespace orbel {

// The display server a Linux session runs on: what the permissions mean differs between them.
// GNOME on Wayland is apart: only our shell extension gives what the road needs there. KDE Plasma on Wayland
// gives the gesture's keys through its shortcut settings.
enum class LinuxSession { x11, wayland, kde, gnomeShell };

// The other desktop's names as a Linux desktop says them: its settings application is "Settings", its name
// becomes "the desktop", Option is Alt, Command is Super and the notch is the island. The permission screens say
// what granting means on the session's display server, where the other desktop has lists to drop the app into.
class LinuxPlatformTerms final : public PlatformTerms {
public:
    explicit LinuxPlatformTerms(LinuxSession session);
    std::span<const PlatformTerm> table() const override { return table_; }

private:
    std::vector<PlatformTerm> table_;
};

}  // namespace orbel
