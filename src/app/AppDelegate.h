#pragma once

#include "platform/Platform.h"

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

    bool hasLaunched() const { return launched_; }
    const std::optional<std::string>& latestCapturedImage() const { return latestCapturedImage_; }
    const Rect& latestLoopRect() const { return latestLoopRect_; }
    const std::optional<Screen>& latestScreen() const { return latestScreen_; }

private:
    Platform platform_;
    bool launched_ = false;

    std::optional<std::string> latestCapturedImage_;
    Rect latestLoopRect_;
    std::optional<Screen> latestScreen_;
};

}  // namespace orbel
