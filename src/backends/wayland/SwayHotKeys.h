#pragma once

#include "backends/wayland/SwaySession.h"
#include "backends/wayland/HotKeyHandlers.h"
#include "platform/HotKeys.h"

#include <map>
#include <string>

namespace orbel {

// Hot keys as sway bindings added over IPC (Super+\ as `bindsym Mod4+backslash …`), heard as binding events. A
// binding sway refuses fails the registration. Bound keys reach no other window. Without sway there are none.
class SwayHotKeys final : public HotKeys {
public:
    explicit SwayHotKeys(SwaySession& sway) : sway_(sway) {}
    ~SwayHotKeys() override;
    SwayHotKeys(const SwayHotKeys&) = delete;
    SwayHotKeys& operator=(const SwayHotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) override {
        return handlers_.install(std::move(handler));
    }
    void removeHandler(HotKeyHandlerRef handler) override { handlers_.remove(handler); }
    std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef hotKey) override;

    // The key combination as sway writes it ("Mod4+Shift+Left"); none for a key the core does not name.
    static std::optional<std::string> combinationFor(int keyCode, std::uint32_t modifiers);

private:

    SwaySession& sway_;
    HotKeyHandlers handlers_;
    std::map<HotKeyRef, std::string> bound_;  // the binding's name
    int next_ = 1;
};

}  // namespace orbel
