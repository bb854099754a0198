#include "backends/wayland/SwayHotKeys.h"

namespace orbel {

SwayHotKeys::~SwayHotKeys() {
    while (!bound_.empty()) unregisterHotKey(bound_.begin()->first);
}

std::optional<HotKeyHandlerRef> SwayHotKeys::installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    return table_.install(std::move(handler));
}

void SwayHotKeys::removeHandler(HotKeyHandlerRef handler) { table_.remove(handler); }

std::optional<std::string> SwayHotKeys::combinationFor(int keyCode, std::uint32_t modifiers) {
    return HotKeyTable::combinationFor(keyCode, modifiers, {"Mod4+", "Ctrl+", "Mod1+", "Shift+"});
}

std::optional<HotKeyRef> SwayHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    SwayBindings* bindings = sway_.bindings();
    const auto combination = combinationFor(keyCode, modifiers);
    if (!bindings || !combination) return std::nullopt;
    const std::string name = "hotkey-" + std::to_string(id.signature) + "-" + std::to_string(id.id);
    if (!bindings->add(*combination, name, [this, id] { table_.deliver(id); })) return std::nullopt;
    const HotKeyRef ref = table_.nextRef();
    bound_[ref] = name;
    return ref;
}

void SwayHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    const auto found = bound_.find(hotKey);
    if (found == bound_.end()) return;
    if (SwayBindings* bindings = sway_.bindings()) bindings->remove(found->second);
    bound_.erase(found);
}

}  // namespace orbel
