#include "app/AppDelegate.h"

#include "app/ServerAddressPrompt.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform) : platform_(platform), settings_(platform.defaults) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    std::weak_ptr<void> alive = lifetime_;
    platform_.application.addAction("prompt-server", [this, alive] {
        if (!alive.expired()) promptServerURL();
    });
}

void AppDelegate::promptServerURL() {
    const auto address = ServerAddressPrompt(platform_.alerts, settings_).run();
    if (!address) return;
    // The components that keep their own copy of the address take the new one here as they join.
}

void AppDelegate::applicationShouldHandleReopen() {}

void AppDelegate::applicationDidBecomeActive() {}

}  // namespace orbel
