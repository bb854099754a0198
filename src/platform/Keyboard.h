#pragma once

#include <cstdint>

namespace orbel {

// Key codes of the physical keys the core reacts to (ANSI layout positions). Keys without a name here arrive
// with some other code that matches none of these.
namespace KeyCode {
constexpr int returnKey = 36;
constexpr int backslash = 42;
constexpr int space = 49;
constexpr int escape = 53;
constexpr int keypadEnter = 76;
constexpr int leftArrow = 123;
constexpr int rightArrow = 124;
constexpr int downArrow = 125;
constexpr int upArrow = 126;
}  // namespace KeyCode

// Modifier bits of an event's flags; the other bits carry nothing the core reads.
using ModifierFlags = std::uint64_t;
namespace Modifier {
constexpr ModifierFlags capsLock = ModifierFlags{1} << 16;
constexpr ModifierFlags shift = ModifierFlags{1} << 17;
constexpr ModifierFlags control = ModifierFlags{1} << 18;
constexpr ModifierFlags option = ModifierFlags{1} << 19;
constexpr ModifierFlags command = ModifierFlags{1} << 20;
}  // namespace Modifier

// A key pressed with the modifiers held at the time.
struct KeyStroke {
    int keyCode = 0;
    ModifierFlags modifierFlags = 0;
};

}  // namespace orbel
