/*
 * Translates between GDK's key values and the core's key codes through one small table, searched
 * from the top in both directions. Modifier states are mapped bit by bit.
 */
#include "backends/gtk/GdkKeys.h"

#include <gdk/gdk.h>

#include <utility>

namespace orbel {

namespace {

// Order matters where a code appears twice: keyvalFor() returns the first match, so backslash has
// to stand before bar for the plain key to be found.
constexpr std::pair<unsigned long, int> kKeyCodes[] = {
    {GDK_KEY_Return, KeyCode::returnKey},
    {GDK_KEY_backslash, KeyCode::backslash},
    {GDK_KEY_space, KeyCode::space},
    {GDK_KEY_Escape, KeyCode::escape},
    {GDK_KEY_KP_Enter, KeyCode::keypadEnter},
    {GDK_KEY_Left, KeyCode::leftArrow},
    {GDK_KEY_Right, KeyCode::rightArrow},
    {GDK_KEY_Down, KeyCode::downArrow},
    {GDK_KEY_Up, KeyCode::upArrow},
    // The backslash key with Shift, as toolkits report it; key codes name keys, not characters.
    {GDK_KEY_bar, KeyCode::backslash},
};

}  // namespace

// Keys outside the table, such as letters, give nullopt.
std::optional<int> GdkKeys::keyCodeFor(unsigned long keyval) {
    for (const auto& [sym, code] : kKeyCodes) {
        if (sym == keyval) return code;
    }
    return std::nullopt;
}

std::optional<unsigned long> GdkKeys::keyvalFor(int keyCode) {
    for (const auto& [sym, code] : kKeyCodes) {
        if (code == keyCode) return sym;
    }
    return std::nullopt;
}

ModifierFlags GdkKeys::modifierFlagsFor(unsigned state) {
    ModifierFlags flags = 0;
    if (state & GDK_SHIFT_MASK) flags |= Modifier::shift;
    if (state & GDK_CONTROL_MASK) flags |= Modifier::control;
    if (state & GDK_MOD1_MASK) flags |= Modifier::option;
    // Super can show up as its own bit or as Mod4, and either or both set the single command bit.
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) flags |= Modifier::command;
    if (state & GDK_LOCK_MASK) flags |= Modifier::capsLock;
    return flags;
}

}  // namespace orbel
