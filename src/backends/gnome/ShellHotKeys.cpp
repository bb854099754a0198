/*
 * Ties three numbers together for each hot key: the reference handed to the caller, the shell's
 * binding and the caller's id. Registration fills bound_, a press reported by the extension is
 * looked up there by binding, and the id found goes to the handlers in table_.
 */
#include "backends/gnome/ShellHotKeys.h"

namespace orbel {

ShellHotKeys::ShellHotKeys(ShellExtension& extension) : extension_(extension) {
    extension_.onHotKeyPressed = [this](std::uint32_t binding) { pressed(binding); };
}

ShellHotKeys::~ShellHotKeys() {
    // Cleared first, since the callback holds this object's address. Each unregistering erases its
    // entry, which ends the loop.
    extension_.onHotKeyPressed = nullptr;
    while (!bound_.empty()) unregisterHotKey(bound_.begin()->first);
}

std::optional<HotKeyHandlerRef> ShellHotKeys::installHandler(
    std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    return table_.install(std::move(handler));
}

void ShellHotKeys::removeHandler(HotKeyHandlerRef handler) { table_.remove(handler); }

std::optional<std::string> ShellHotKeys::acceleratorFor(int keyCode, std::uint32_t modifiers) {
    return HotKeyTable::combinationFor(keyCode, modifiers, {"<Super>", "<Control>", "<Alt>", "<Shift>"});
}

std::optional<HotKeyRef> ShellHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    const auto accelerator = acceleratorFor(keyCode, modifiers);
    if (!accelerator) return std::nullopt;
    const auto binding = extension_.bindHotKey(*accelerator);
    if (!binding) return std::nullopt;
    // Taken only after the binding has succeeded, so a refused key leaves no entry behind.
    const HotKeyRef ref = table_.nextRef();
    bound_[ref] = {*binding, id};
    return ref;
}

void ShellHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    const auto found = bound_.find(hotKey);
    if (found == bound_.end()) return;
    extension_.unbindHotKey(found->second.first);
    bound_.erase(found);
}

void ShellHotKeys::pressed(std::uint32_t binding) {
    // Copied out so that the handlers run after the walk over bound_, which they may change by
    // unregistering a key.
    std::optional<HotKeyId> id;
    for (const auto& [ref, entry] : bound_) {
        if (entry.first == binding) id = entry.second;
    }
    if (id) table_.deliver(*id);
}

}  // namespace orbel
