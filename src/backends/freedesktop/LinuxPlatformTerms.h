#pragma once

#include "platform/PlatformTerms.h"

namespace orbel {

// The other desktop's names as a Linux desktop says them: its settings application is "Settings", its name
// becomes "the desktop", Option is Alt and Command is Super. On a Wayland session nothing is dragged into a
// settings list: the permission steps say what granted means there instead. On GNOME's Wayland session both
// permissions are our shell extension: the steps and the menu say how to enable it.
class LinuxPlatformTerms final : public PlatformTerms {
public:
    enum class Session { x11, wayland, gnomeShell };

    explicit LinuxPlatformTerms(Session session = Session::x11) : session_(session) {}

    std::span<const PlatformTerm> table() const override;

private:
    Session session_;
};

}  // namespace orbel
