#pragma once

#include <functional>

namespace orbel {

// Where a Wayland compositor tells a client that the held gesture starts and ends: sway's bindings of Alt, or a
// desktop's global shortcut.
class HeldGestureSource {
public:
    virtual ~HeldGestureSource() = default;
    // From now on the compositor's start and end of the gesture run these, until release().
    virtual void hold(std::function<void()> begin, std::function<void()> end) = 0;
    // The keys are the desktop's again.
    virtual void release() = 0;
    // Whether the compositor has answered, so that a gesture can start.
    virtual bool answers() = 0;
};

}  // namespace orbel
