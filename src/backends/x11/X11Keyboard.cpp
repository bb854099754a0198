/*
 * Turns X modifier bits and device events into the core's flags and input events, and hot-key
 * modifiers into X masks. The constructor reads the mapping once for the bits that Alt, Super, Num
 * Lock and Scroll Lock sit on, and the masks are worked out from those bits. Translation also
 * looks key codes up in the mapping, because X reports the state from before an event and a
 * modifier key needs the state after it. That step remembers the modifier's bit at press time, so
 * a lock key's press has to be translated before its release.
 */
#include "backends/x11/X11Keyboard.h"

#include "backends/gtk/GdkKeys.h"
#include "platform/HotKeys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <utility>

namespace orbel {

namespace {

constexpr unsigned kButtonMasks = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
constexpr int kLockIndex = 1;

// A key the core has no name for: a code that matches none of its names.
constexpr int kUnnamedKey = -1;

}  // namespace

// A row's index is its bit number: Alt on row 3 gives 1u << 3, which is Mod1Mask. A key found on
// no row leaves its mask 0, which the other methods read as "not mapped".
X11Keyboard::X11Keyboard(const ModifierMapping& mapping) : mapping_(mapping) {
    for (int index = 0; index < 8; ++index) {
        for (const ModifierKey& key : mapping_[index]) {
            const unsigned bit = 1u << index;
            if (key.keysym == XK_Alt_L || key.keysym == XK_Alt_R) option_ |= bit;
            if (key.keysym == XK_Super_L || key.keysym == XK_Super_R) command_ |= bit;
            if (key.keysym == XK_Num_Lock) numLock_ |= bit;
            if (key.keysym == XK_Scroll_Lock) scrollLock_ |= bit;
        }
    }
}

ModifierFlags X11Keyboard::flagsFromState(unsigned state) const {
    ModifierFlags flags = 0;
    if (state & ShiftMask) flags |= Modifier::shift;
    if (state & LockMask) flags |= Modifier::capsLock;
    if (state & ControlMask) flags |= Modifier::control;
    if (state & option_) flags |= Modifier::option;
    if (state & command_) flags |= Modifier::command;
    return flags;
}

std::optional<int> X11Keyboard::modifierIndexOf(unsigned keycode) const {
    for (int index = 0; index < 8; ++index) {
        for (const ModifierKey& key : mapping_[index]) {
            if (key.keycode == keycode) return index;
        }
    }
    return std::nullopt;
}

// Works out the state X will report next. Caps Lock pressed at state 0 remembers "off" and gives
// LockMask; its release finds "off" and keeps the bit. The next press, at LockMask, remembers
// "on", so that release clears it. Other modifiers are cleared on release.
unsigned X11Keyboard::stateAfter(int modifierIndex, bool press, unsigned before) {
    const unsigned bit = 1u << modifierIndex;
    const bool locking = modifierIndex == kLockIndex || bit == numLock_ || bit == scrollLock_;
    if (press) {
        lockWasOnAtPress_[modifierIndex] = before & bit;
        return before | bit;
    }
    if (locking && !lockWasOnAtPress_[modifierIndex]) return before | bit;
    return before & ~bit;
}

std::optional<InputEvent> X11Keyboard::translate(const X11DeviceEvent& event) {
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            if (auto index = modifierIndexOf(event.detail)) {
                const unsigned after = stateAfter(*index, event.type == KeyPress, event.state);
                return InputEvent{EventType::flagsChanged, 0, flagsFromState(after)};
            }
            // Modifier keys have returned by now, so only releases of ordinary keys are dropped
            // here.
            if (event.type == KeyRelease) return std::nullopt;
            return InputEvent{EventType::keyDown, GdkKeys::keyCodeFor(event.keysym).value_or(kUnnamedKey),
                              flagsFromState(event.state)};
        case ButtonPress:
            if (event.detail == Button1) return InputEvent{EventType::leftMouseDown, 0, flagsFromState(event.state)};
            if (event.detail == Button3) return InputEvent{EventType::rightMouseDown, 0, flagsFromState(event.state)};
            return std::nullopt;
        case MotionNotify:
            // A move with a button held is a drag, which the monitors do not ask for.
            if (event.state & kButtonMasks) return std::nullopt;
            return InputEvent{EventType::mouseMoved, 0, flagsFromState(event.state)};
        default:
            return std::nullopt;
    }
}

std::optional<unsigned> X11Keyboard::grabMask(std::uint32_t hotKeyModifiers) const {
    unsigned mask = 0;
    if (hotKeyModifiers & HotKeyModifier::shift) mask |= ShiftMask;
    if (hotKeyModifiers & HotKeyModifier::control) mask |= ControlMask;
    if (hotKeyModifiers & HotKeyModifier::option) {
        // Leaving the missing bit out instead would grab another combination: Option+Shift would
        // become plain Shift.
        if (!option_) return std::nullopt;
        mask |= option_;
    }
    if (hotKeyModifiers & HotKeyModifier::command) {
        if (!command_) return std::nullopt;
        mask |= command_;
    }
    return mask;
}

std::vector<unsigned> X11Keyboard::lockVariants() const {
    std::vector<unsigned> locks{LockMask};
    if (numLock_) locks.push_back(numLock_);
    if (scrollLock_ && scrollLock_ != numLock_) locks.push_back(scrollLock_);
    std::vector<unsigned> variants;
    // Each bit of the subset picks one lock: with LockMask 2 and Num Lock on 16, subsets 0 to 3
    // give 0, 2, 16 and 18.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        unsigned mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) mask |= locks[i];
        }
        variants.push_back(mask);
    }
    return variants;
}

unsigned X11Keyboard::significantMask() const {
    return (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask) & ~numLock_ & ~scrollLock_;
}

}  // namespace orbel
