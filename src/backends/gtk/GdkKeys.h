#pragma once

#include "platform/Keyboard.h"

#include <optional>

namespace orbel {

// The keys the core names (Keyboard.h) as key symbols: GDK's key values, which are X11's and XKB's keysyms, so
// that every display server's keys read the same.
class GdkKeys {
public:
    static std::optional<int> keyCodeFor(unsigned long keyval);
    static std::optional<unsigned long> keyvalFor(int keyCode);
    // GDK's modifier state in the core's bits: Alt is Option, Super is Command.
    static ModifierFlags modifierFlagsFor(unsigned state);
};

}  // namespace orbel
