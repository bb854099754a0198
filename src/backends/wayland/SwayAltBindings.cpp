/*
 * Turns pressing and releasing either Alt key into the begin and end of the held gesture, through
 * four named sway bindings. Holding again without a release swaps the handlers, because adding a
 * binding under a name already in use first removes the old one.
 */
#include "backends/wayland/SwayAltBindings.h"

#include <string_view>
#include <utility>

namespace orbel {

namespace {

// Without --no-repeat the press would repeat while held.
constexpr std::pair<const char*, const char*> kAltBindings[] = {
    {"--no-repeat Alt_L", "alt-left-press"},
    {"--release Alt_L", "alt-left-release"},
    {"--no-repeat Alt_R", "alt-right-press"},
    {"--release Alt_R", "alt-right-release"},
};

}  // namespace

void SwayAltBindings::hold(std::function<void()> begin, std::function<void()> end) {
    SwayBindings* bindings = sway_.bindings();
    if (!bindings) return;
    for (const auto& [binding, name] : kAltBindings) {
        // The flag picks the handler: "--no-repeat Alt_L" runs begin, "--release Alt_L" runs end.
        const bool press = std::string_view(binding).starts_with("--no-repeat");
        bindings->add(binding, name, press ? begin : end);
    }
}

void SwayAltBindings::release() {
    if (SwayBindings* bindings = sway_.bindings()) {
        for (const auto& [binding, name] : kAltBindings) bindings->remove(name);
    }
}

}  // namespace orbel
