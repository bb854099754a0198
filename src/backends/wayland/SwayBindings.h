#pragma once

#include "backends/wayland/SwayIpc.h"

#include <functional>
#include <map>
#include <string>

namespace orbel {

// Key bindings this process adds to sway at run time. Each runs a command that does nothing (`nop orbel-…`) and is
// heard as an IPC binding event instead. What is bound is written down in the session's runtime folder, so that
// what a copy that crashed left bound goes when the next copy starts, and a copy that quits does not unbind what
// a newer copy has bound since. Made by the running copy only, when it starts listening.
class SwayBindings {
public:
    // Removes what an earlier copy left bound.
    explicit SwayBindings(SwayIpc& ipc);
    // Removes every binding this copy still holds.
    ~SwayBindings();
    SwayBindings(const SwayBindings&) = delete;
    SwayBindings& operator=(const SwayBindings&) = delete;

    // `binding` is what follows bindsym: flags and the key combination ("--release Alt_L", "Mod4+backslash").
    // `name` tells the binding's events apart; answers whether sway took it.
    bool add(const std::string& binding, const std::string& name, std::function<void()> handler);
    void remove(const std::string& name);

    // The command our binding of that name runs.
    static std::string commandFor(const std::string& name) { return "nop orbel-" + name; }

private:
    void onBinding(const nlohmann::json& event);
    void record() const;
    bool recordIsOurs() const;

    SwayIpc& ipc_;
    std::string recordPath_;
    struct Entry {
        std::string binding;
        std::function<void()> handler;
    };
    std::map<std::string, Entry> bound_;  // by name
};

}  // namespace orbel
