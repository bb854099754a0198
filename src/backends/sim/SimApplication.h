#pragma once

#include "platform/Application.h"

#include <map>

namespace orbel {

// The application object of the simulated desktop. run() launches the delegate and returns at once; the test then
// drives the loop and the entry points.
class SimApplication final : public Application {
public:
    int run(ApplicationDelegate& delegate) override;
    void terminate() override { terminated_ = true; }
    void addAction(const std::string& name, std::function<void()> handler) override {
        actions_[name] = std::move(handler);
    }

    void describeCommands(const std::vector<std::string>& names) override { describedCommands_ = names; }

    // Another copy is already running: run() activates it instead of launching.
    void setOtherInstanceRunning(bool running) { otherInstanceRunning_ = running; }
    void reopen();
    void becomeActive();
    // Runs a published action as another program would; answers false when no action has that name.
    bool triggerAction(const std::string& name);

    std::size_t actionCount() const { return actions_.size(); }
    const std::vector<std::string>& describedCommands() const { return describedCommands_; }
    bool launched() const { return delegate_ != nullptr; }
    bool terminated() const { return terminated_; }
    bool activatedOtherInstance() const { return activatedOther_; }

private:
    std::vector<std::string> describedCommands_;
    ApplicationDelegate* delegate_ = nullptr;
    bool otherInstanceRunning_ = false;
    bool activatedOther_ = false;
    bool terminated_ = false;
    std::map<std::string, std::function<void()>> actions_;
};

}  // namespace orbel
