#pragma once

#include "platform/HotKeys.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace orbel {

// Hot keys on a desktop where tests press the keys and decide which combinations other programs hold.
class SimHotKeys final : public HotKeys {
public:
    struct Registration {
        int keyCode;
        std::uint32_t modifiers;
        HotKeyId id;
    };

    std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) override;
    void removeHandler(HotKeyHandlerRef handler) override;
    std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef hotKey) override;

    // Presses a combination: the handlers hear it when it is registered; answers whether it was registered.
    bool press(int keyCode, std::uint32_t modifiers);
    // Hands the handlers a press as the platform reports it; answers the first handled answer, else not handled.
    HotKeyAnswer deliver(const HotKeyPress& press);

    void holdElsewhere(int keyCode, std::uint32_t modifiers) { heldElsewhere_.insert({keyCode, modifiers}); }
    void refuseHandlers(bool refuse) { refuseHandlers_ = refuse; }
    std::vector<Registration> registered() const;
    int handlerCount() const { return static_cast<int>(handlers_.size()); }

private:
    std::map<HotKeyHandlerRef, std::function<HotKeyAnswer(const HotKeyPress&)>> handlers_;
    std::map<HotKeyRef, Registration> registered_;
    std::set<std::pair<int, std::uint32_t>> heldElsewhere_;
    int next_ = 1;
    bool refuseHandlers_ = false;
};

}  // namespace orbel
