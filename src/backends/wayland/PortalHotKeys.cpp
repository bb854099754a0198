/*
 * Makes each hot key a portal shortcut whose activation delivers the key's id through the handler
 * table; bound_ leads from the returned ref back to the shortcut.
 */
#include "backends/wayland/PortalHotKeys.h"

namespace orbel {

PortalHotKeys::~PortalHotKeys() {
    // The callbacks still registered capture this object, which the shared shortcuts may outlive.
    for (const auto& [ref, entry] : bound_) shortcuts_.remove(entry.name);
}

std::optional<std::string> PortalHotKeys::triggerFor(int keyCode, std::uint32_t modifiers) {
    return HotKeyTable::combinationFor(keyCode, modifiers, {"LOGO+", "CTRL+", "ALT+", "SHIFT+"});
}

std::optional<HotKeyRef> PortalHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    const auto trigger = triggerFor(keyCode, modifiers);
    if (!trigger) return std::nullopt;
    // Signature 7 and id 3 give "hotkey-7-3".
    const std::string name = "hotkey-" + std::to_string(id.signature) + "-" + std::to_string(id.id);
    shortcuts_.add(name, shortcutFor(*trigger, [this, id] { table_.deliver(id); }));
    const HotKeyRef ref = table_.nextRef();
    bound_[ref] = {name, *trigger};
    return ref;
}

// The HUD's arrows come and go with it: each stays declared, idle, so that the portal's session stays too.
void PortalHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    const auto found = bound_.find(hotKey);
    if (found == bound_.end()) return;
    // Description and trigger stay the same, so add() swaps the callback without declaring the set
    // anew.
    shortcuts_.add(found->second.name, shortcutFor(found->second.trigger, nullptr));
    bound_.erase(found);
}

PortalShortcuts::Shortcut PortalHotKeys::shortcutFor(const std::string& trigger, std::function<void()> pressed) {
    return {"Orbel Zizeriv hot key " + trigger, trigger, std::move(pressed), nullptr};
}

}  // namespace orbel
