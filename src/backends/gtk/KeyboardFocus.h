#pragma once

namespace orbel {

// The keyboard for one of our panels, taken when the user turns to it and handed back when it closes, as the
// display server allows: each server grants it its own way.
class KeyboardFocus {
public:
    virtual ~KeyboardFocus() = default;

    // Only while the window is mapped.
    virtual void take() = 0;
    // Only while the window still has the keyboard.
    virtual void giveBack() = 0;
};

}  // namespace orbel
