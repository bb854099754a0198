/*
 * Binds hot keys in sway under names made from their ids and passes the binding's event on to the
 * installed handlers. A registration spells the key code and modifiers sway's way, adds the
 * binding and hands out a number. That number leads back to the binding's name when the hot key is
 * unregistered.
 */
#include "backends/wayland/SwayHotKeys.h"

#include "backends/gtk/GdkKeys.h"

#include <gdk/gdk.h>

namespace orbel {

SwayHotKeys::~SwayHotKeys() {
    while (!bound_.empty()) unregisterHotKey(bound_.begin()->first);
}

std::optional<std::string> SwayHotKeys::combinationFor(int keyCode, std::uint32_t modifiers) {
    const auto keyval = GdkKeys::keyvalFor(keyCode);
    const char* name = keyval ? gdk_keyval_name(guint(*keyval)) : nullptr;
    if (!name) return std::nullopt;
    std::string combination;
    // Command and control with Left give "Mod4+Ctrl+Left".
    if (modifiers & HotKeyModifier::command) combination += "Mod4+";
    if (modifiers & HotKeyModifier::control) combination += "Ctrl+";
    if (modifiers & HotKeyModifier::option) combination += "Mod1+";
    if (modifiers & HotKeyModifier::shift) combination += "Shift+";
    return combination + name;
}

std::optional<HotKeyRef> SwayHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    SwayBindings* bindings = sway_.bindings();
    const auto combination = combinationFor(keyCode, modifiers);
    if (!bindings || !combination) return std::nullopt;
    // Signature 5 with id 2 gives "hotkey-5-2".
    const std::string name = "hotkey-" + std::to_string(id.signature) + "-" + std::to_string(id.id);
    if (!bindings->add(*combination, name, [this, id] { handlers_.pressed(id); })) return std::nullopt;
    // A number is used up only once the binding was added.
    bound_[next_] = name;
    return next_++;
}

void SwayHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    const auto found = bound_.find(hotKey);
    if (found == bound_.end()) return;
    if (SwayBindings* bindings = sway_.bindings()) bindings->remove(found->second);
    bound_.erase(found);
}

}  // namespace orbel
