#pragma once

#include "platform/PlatformTerms.h"

#include <array>

namespace orbel {

// The words of a desktop with Alt and Super keys, so that tests can tell a translated text from the original.
class SimPlatformTerms final : public PlatformTerms {
public:
    std::span<const PlatformTerm> table() const override { return kTable; }

private:
    static constexpr std::array<PlatformTerm, 2> kTable{{{"⌥", "Alt"}, {"⌘", "Super+"}}};
};

}  // namespace orbel
