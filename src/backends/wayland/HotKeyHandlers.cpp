#include "backends/wayland/HotKeyHandlers.h"

namespace orbel {

HotKeyHandlerRef HotKeyHandlers::install(std::function<HotKeyAnswer(const HotKeyPress&)> handler) {
    handlers_[next_] = std::move(handler);
    return next_++;
}

void HotKeyHandlers::pressed(HotKeyId id) const {
    // A copy: a handler may install or remove handlers.
    const auto handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second(HotKeyPress{id}) == HotKeyAnswer::handled) break;
    }
}

}  // namespace orbel
