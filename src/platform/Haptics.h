#pragma once

namespace orbel {

// The feedback patterns of the trackpad, by their raw values.
enum class HapticPattern {
    generic = 0,
    alignment = 1,
    levelChange = 2,
};

// A short tap felt in the hand; desktops without such a device play nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void perform(HapticPattern pattern) = 0;
};

}  // namespace orbel
