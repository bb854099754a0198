#pragma once

#include "platform/HotKeys.h"
#include "backends/x11/X11Session.h"

#include <map>

namespace orbel {

// Passive key grabs on the root window, one per combination of the lock modifiers so that Caps Lock or Num Lock
// being on changes nothing. A grab another client holds makes the whole registration fail, and nothing of it
// stays behind. Grabbed keys reach no other window.
class X11HotKeys final : public HotKeys {
public:
    explicit X11HotKeys(X11Session& session);
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    std::optional<HotKeyHandlerRef> installHandler(std::function<HotKeyAnswer(const HotKeyPress&)> handler) override;
    void removeHandler(HotKeyHandlerRef handler) override;
    std::optional<HotKeyRef> registerHotKey(int keyCode, std::uint32_t modifiers, HotKeyId id) override;
    void unregisterHotKey(HotKeyRef hotKey) override;

    // A key event the root window received; answers whether it was one of the grabbed keys (then it goes no
    // further).
    bool onRootKey(int type, unsigned keycode, unsigned state);

private:
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
        HotKeyId id;
    };
    void ungrab(const Grab& grab);
    void watchRootWindow();

    X11Session& session_;
    std::map<HotKeyHandlerRef, std::function<HotKeyAnswer(const HotKeyPress&)>> handlers_;
    std::map<HotKeyRef, Grab> grabs_;
    int next_ = 1;
    bool watching_ = false;
};

}  // namespace orbel
