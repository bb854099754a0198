#pragma once

#include "platform/HotKeys.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orbel {

// The handlers a display server's hot keys hand their presses to, the latest installed first until one answers
// handled, and the combinations written in the words of the server that binds them.
class HotKeyTable {
public:
    // How the server writes each modifier before the key's name ("Mod4+", "<Super>").
    struct Spelling {
        const char* command;
        const char* control;
        const char* option;
        const char* shift;
    };

    HotKeyHandlerRef install(std::function<HotKeyAnswer(const HotKeyPress&)> handler);
    void remove(HotKeyHandlerRef handler) { handlers_.erase(handler); }
    void deliver(HotKeyId id) const;
    // A new reference for a registered combination, apart from the handlers'.
    HotKeyRef nextRef() { return next_++; }

    // The combination as the server writes it; none for a key the core does not name.
    static std::optional<std::string> combinationFor(int keyCode, std::uint32_t modifiers, const Spelling& spelling);

private:
    std::map<HotKeyHandlerRef, std::function<HotKeyAnswer(const HotKeyPress&)>> handlers_;
    int next_ = 1;
};

}  // namespace orbel
