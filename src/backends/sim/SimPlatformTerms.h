#pragma once

#include "platform/PlatformTerms.h"

#include <vector>

namespace orbel {

// The texts stay as written, so tests read them word for word, unless a test gives words of its own.
class SimPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return terms; }

    std::vector<PlatformTerm> terms;
};

}  // namespace orbel
