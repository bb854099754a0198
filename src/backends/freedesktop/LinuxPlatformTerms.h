#pragma once

#include "platform/PlatformTerms.h"

namespace orbel {

// The other desktop's names as a Linux desktop says them: its settings application is "Settings", its name
// becomes "the desktop", Option is Alt and Command is Super. Where the desktop serves us only through our GNOME
// Shell extension, the permission steps and the menu say how to enable it in place of what to allow.
class LinuxPlatformTerms final : public PlatformTerms {
public:
    explicit LinuxPlatformTerms(bool throughShellExtension = false) : throughShellExtension_(throughShellExtension) {}

    std::span<const PlatformTerm> table() const override;

private:
    bool throughShellExtension_;
};

}  // namespace orbel
