#pragma once

#include "app/Settings.h"
#include "platform/Platform.h"

#include <memory>
#include <optional>
#include <string>

namespace orbel {

// The hub: owns every long-lived component, builds them at launch in a fixed order and wires them together.
// No component knows another; all cross-talk runs through here.
class AppDelegate final : public ApplicationDelegate {
public:
    explicit AppDelegate(Platform platform);
    ~AppDelegate() override;

    void applicationDidFinishLaunching() override;
    void applicationShouldHandleReopen() override;
    void applicationDidBecomeActive() override;

    // The server-address prompt (menu action `promptServerURL`, application action "prompt-server").
    void promptServerURL();

    bool hasLaunched() const { return launched_; }
    const std::optional<std::string>& latestCapturedImage() const { return latestCapturedImage_; }
    const Rect& latestLoopRect() const { return latestLoopRect_; }
    const std::optional<Screen>& latestScreen() const { return latestScreen_; }

private:
    Platform platform_;
    Settings settings_;
    bool launched_ = false;
    // Closures handed to the platform hold this weakly and do nothing once the controller is gone.
    std::shared_ptr<void> lifetime_ = std::make_shared<int>(0);

    std::optional<std::string> latestCapturedImage_;
    Rect latestLoopRect_;
    std::optional<Screen> latestScreen_;
};

}  // namespace orbel
