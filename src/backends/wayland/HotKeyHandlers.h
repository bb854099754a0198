#pragma once

#include "platform/HotKeys.h"

#include <functional>
#include <map>

namespace orbel {

// The handlers of a compositor's hot keys: the newest is asked first, until one has handled the press.
class HotKeyHandlers {
public:
    HotKeyHandlerRef install(std::function<HotKeyAnswer(const HotKeyPress&)> handler);
    void remove(HotKeyHandlerRef handler) { handlers_.erase(handler); }
    void pressed(HotKeyId id) const;

private:
    std::map<HotKeyHandlerRef, std::function<HotKeyAnswer(const HotKeyPress&)>> handlers_;
    HotKeyHandlerRef next_ = 1;
};

}  // namespace orbel
