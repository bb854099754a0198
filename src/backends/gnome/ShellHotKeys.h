#pragma once

#include "backends/gnome/ShellExtension.h"
#include "backends/gtk/HotKeyTable.h"
#include "platform/HotKeys.h"

#include <map>
#include <string>

namespace orbel {

// Hot keys as the shell's own key bindings, grabbed by the extension ("<Super>backslash") and reported back. A
// combination the shell refuses, or no extension, fails the registration.
class ShellHotKeys final : public HotKeys {
public:
    explicit ShellHotKeys(ShellExtension& extension);
    ~ShellHotKeys() override;
    ShellHotKeys(const ShellHotKeys&) = delete;
    ShellHotKeys& operator=(const ShellHotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) override;
    void removeHandler(HotKeyHandlerRef handler) override;
    std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef hotKey) override;

    // The combination as the shell writes accelerators; none for a key the core does not name.
    static std::optional<std::string> acceleratorFor(int keyCode, std::uint32_t modifiers);

private:
    void pressed(std::uint32_t binding);

    ShellExtension& extension_;
    HotKeyTable table_;
    std::map<HotKeyRef, std::pair<std::uint32_t, HotKeyId>> bound_;  // the shell's binding, the caller's id
};

}  // namespace orbel
