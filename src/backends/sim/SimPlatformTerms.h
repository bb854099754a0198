#pragma once

#include "platform/PlatformTerms.h"

namespace orbel {

// The texts stay as written, so tests read them word for word.
class SimPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return {}; }
};

}  // namespace orbel
