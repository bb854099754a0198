/*
 * Plays the application's life for tests: run() either notes that another copy was activated or
 * keeps the delegate and launches it, and reopen() and becomeActive() do nothing until such a
 * launch.
 */
#include "backends/sim/SimApplication.h"

namespace orbel {

int SimApplication::run(ApplicationDelegate& delegate) {
    if (otherInstanceRunning_) {
        activatedOther_ = true;
        return 0;
    }
    // Kept before the launch call, so launched() is already true inside it.
    delegate_ = &delegate;
    delegate.applicationDidFinishLaunching();
    return 0;
}

void SimApplication::reopen() {
    if (delegate_) delegate_->applicationShouldHandleReopen();
}

void SimApplication::becomeActive() {
    if (delegate_) delegate_->applicationDidBecomeActive();
}

bool SimApplication::triggerAction(const std::string& name) {
    auto found = actions_.find(name);
    if (found == actions_.end()) return false;
    found->second();
    return true;
}

}  // namespace orbel
