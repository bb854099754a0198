#pragma once

#include "platform/Haptics.h"

#include <vector>

namespace orbel {

// Records the patterns played, in order.
class SimHaptics final : public Haptics {
public:
    void perform(HapticPattern pattern) override { played.push_back(pattern); }

    std::vector<HapticPattern> played;
};

}  // namespace orbel
