#include "backends/gnome/ShellHotKeys.h"

#include "backends/gtk/GdkKeys.h"

#include <gdk/gdk.h>

namespace orbel {

ShellHotKeys::ShellHotKeys(ShellExtension& extension) : extension_(extension) {
    extension_.onHotKeyPressed = [this](std::uint32_t binding) { pressed(binding); };
}

ShellHotKeys::~ShellHotKeys() {
    extension_.onHotKeyPressed = nullptr;
    while (!bound_.empty()) unregisterHotKey(bound_.begin()->first);
}

std::optional<HotKeyHandlerRef> ShellHotKeys::installHandler(
    std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    handlers_[next_] = std::move(handler);
    return next_++;
}

void ShellHotKeys::removeHandler(HotKeyHandlerRef handler) { handlers_.erase(handler); }

std::optional<std::string> ShellHotKeys::acceleratorFor(int keyCode, std::uint32_t modifiers) {
    const auto keyval = GdkKeys::keyvalFor(keyCode);
    const char* name = keyval ? gdk_keyval_name(guint(*keyval)) : nullptr;
    if (!name) return std::nullopt;
    std::string accelerator;
    if (modifiers & HotKeyModifier::command) accelerator += "<Super>";
    if (modifiers & HotKeyModifier::control) accelerator += "<Control>";
    if (modifiers & HotKeyModifier::option) accelerator += "<Alt>";
    if (modifiers & HotKeyModifier::shift) accelerator += "<Shift>";
    return accelerator + name;
}

std::optional<HotKeyRef> ShellHotKeys::registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) {
    const auto accelerator = acceleratorFor(keyCode, modifiers);
    if (!accelerator) return std::nullopt;
    const auto binding = extension_.bindHotKey(*accelerator);
    if (!binding) return std::nullopt;
    bound_[next_] = {*binding, id};
    return next_++;
}

void ShellHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    const auto found = bound_.find(hotKey);
    if (found == bound_.end()) return;
    extension_.unbindHotKey(found->second.first);
    bound_.erase(found);
}

void ShellHotKeys::pressed(std::uint32_t binding) {
    std::optional<HotKeyId> id;
    for (const auto& [ref, entry] : bound_) {
        if (entry.first == binding) id = entry.second;
    }
    if (!id) return;
    auto handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second(HotKeyPress{id}) == HotKeyAnswer::handled) break;
    }
}

}  // namespace orbel
