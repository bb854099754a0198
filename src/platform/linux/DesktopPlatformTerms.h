#pragma once

#include "platform/PlatformTerms.h"

namespace orbel {

// This desktop's words for the other desktop's keys, settings application and displays.
class DesktopPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override;
};

}  // namespace orbel
