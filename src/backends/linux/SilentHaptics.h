#pragma once

#include "platform/Haptics.h"

namespace orbel {

// Desktops here have no force-feedback device to tap.
class SilentHaptics final : public Haptics {
public:
    void perform(HapticPattern) override {}
};

}  // namespace orbel
