#pragma once

#include "platform/PlatformTerms.h"

namespace orbel {

// The other desktop's names as a Linux desktop says them: its settings application is "Settings", its name
// becomes "the desktop", Option is Alt and Command is Super.
class LinuxPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override;
};

}  // namespace orbel
