/*
 * Keeps handlers in a map under rising numbers, so that walking it backwards offers a press to the
 * newest first, and spells a combination as the server's modifier words followed by GDK's name for
 * the key.
 */
#include "backends/gtk/HotKeyTable.h"

#include "backends/gtk/GdkKeys.h"

#include <gdk/gdk.h>

namespace orbel {

HotKeyHandlerRef HotKeyTable::install(std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    // The counter is shared with nextRef, so a handler and a registered combination never get the
    // same number.
    handlers_[next_] = std::move(handler);
    return next_++;
}

void HotKeyTable::deliver(HotKeyId id) const {
    auto handlers = handlers_;  // a handler may install or remove handlers
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second(HotKeyPress{id}) == HotKeyAnswer::handled) break;
    }
}

std::optional<std::string> HotKeyTable::combinationFor(int keyCode, std::uint32_t modifiers,
                                                       const Spelling& spelling) {
    const auto keyval = GdkKeys::keyvalFor(keyCode);
    const char* name = keyval ? gdk_keyval_name(guint(*keyval)) : nullptr;
    if (!name) return std::nullopt;
    std::string combination;
    // The order is fixed here, whatever order the caller joined the flags in.
    if (modifiers & HotKeyModifier::command) combination += spelling.command;
    if (modifiers & HotKeyModifier::control) combination += spelling.control;
    if (modifiers & HotKeyModifier::option) combination += spelling.option;
    if (modifiers & HotKeyModifier::shift) combination += spelling.shift;
    return combination + name;
}

}  // namespace orbel
