#pragma once

#include "platform/EventMonitors.h"
#include "platform/Keyboard.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbel {

// One device event as the X server reports it: the state is the modifier and button state before the event.
struct X11DeviceEvent {
    int type = 0;         // KeyPress, KeyRelease, ButtonPress, ButtonRelease or MotionNotify
    unsigned detail = 0;  // key code or button
    unsigned state = 0;
    unsigned long keysym = 0;  // of a key event's key code, at the first group and level
};

// The desktop's keyboard in the core's terms: which modifier bits Alt (Option), Super (Command), Num Lock and
// Scroll Lock sit on (read from the server's modifier mapping, never assumed).
class X11Keyboard {
public:
    // For each of the eight modifiers (Shift, Lock, Control, Mod1 … Mod5): the key codes on it and their keysyms.
    struct ModifierKey {
        unsigned keycode;
        unsigned long keysym;
    };
    using ModifierMapping = std::array<std::vector<ModifierKey>, 8>;

    explicit X11Keyboard(const ModifierMapping& mapping);

    unsigned optionMask() const { return option_; }
    unsigned commandMask() const { return command_; }
    unsigned numLockMask() const { return numLock_; }
    unsigned scrollLockMask() const { return scrollLock_; }

    ModifierFlags flagsFromState(unsigned state) const;
    // The event as the core's monitors see it; none for events they do not know (releases, drags, other buttons).
    std::optional<InputEvent> translate(const X11DeviceEvent& event);

    // The X modifier mask for a hot key's modifiers; none when a modifier it needs is not mapped.
    std::optional<unsigned> grabMask(std::uint32_t hotKeyModifiers) const;
    // Every combination of the lock modifiers, so that a grab holds whatever locks are on.
    std::vector<unsigned> lockVariants() const;
    // The modifier bits that tell hot keys apart (no locks, no buttons).
    unsigned significantMask() const;

private:
    std::optional<int> modifierIndexOf(unsigned keycode) const;
    unsigned stateAfter(int modifierIndex, bool press, unsigned before);

    ModifierMapping mapping_;
    unsigned option_ = 0;
    unsigned command_ = 0;
    unsigned numLock_ = 0;
    unsigned scrollLock_ = 0;
    // A lock modifier set before its key went down is cleared when the key comes up; a new one stays.
    std::array<bool, 8> lockWasOnAtPress_{};
};

}  // namespace orbel
