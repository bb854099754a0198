#pragma once

#include "backends/gtk/HotKeyTable.h"
#include "backends/wayland/PortalShortcuts.h"
#include "platform/HotKeys.h"

#include <map>
#include <string>

namespace orbel {

// Hot keys as global shortcuts of the desktop's portal, asked for with their own keys (Super+\ as
// "LOGO+backslash"). The desktop may bind another key, or none where its own shortcuts hold the key (KWin's
// Super+arrows tile windows); the user binds them in the desktop's shortcut settings.
class PortalHotKeys final : public HotKeys {
public:
    explicit PortalHotKeys(PortalShortcuts& shortcuts) : shortcuts_(shortcuts) {}
    ~PortalHotKeys() override;
    PortalHotKeys(const PortalHotKeys&) = delete;
    PortalHotKeys& operator=(const PortalHotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) override {
        return table_.install(std::move(handler));
    }
    void removeHandler(HotKeyHandlerRef handler) override { table_.remove(handler); }
    std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef hotKey) override;

    // The key combination in the portal's words ("LOGO+SHIFT+Left"); none for a key the core does not name.
    static std::optional<std::string> triggerFor(int keyCode, std::uint32_t modifiers);

private:
    static PortalShortcuts::Shortcut shortcutFor(const std::string& trigger, std::function<void()> pressed);

    PortalShortcuts& shortcuts_;
    HotKeyTable table_;
    struct Entry {
        std::string name;  // the shortcut's id
        std::string trigger;
    };
    std::map<HotKeyRef, Entry> bound_;
};

}  // namespace orbel
