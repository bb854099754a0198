#pragma once

#include "gesture/GlobalCircleMonitor.h"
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

    // The published commands (menus, desktop shortcuts, `gapplication action`).
    static constexpr const char* kTriggerManualAction = "trigger-manual";
    static constexpr const char* kToggleCirclingAction = "toggle-circling";
    static constexpr const char* kToggleHudAction = "toggle-hud";

    bool hasLaunched() const { return launched_; }
    GlobalCircleMonitor& monitor() { return *monitor_; }
    const std::optional<std::string>& latestCapturedImage() const { return latestCapturedImage_; }
    const Rect& latestLoopRect() const { return latestLoopRect_; }
    const std::optional<Screen>& latestScreen() const { return latestScreen_; }

private:
    void installMonitorCallbacks();
    void publishActions();
    void startCircleFlow(const DetectedLoop& loop, const Screen& screen);
    void toggleOverlay();
    void triggerManual();
    void toggleCircling();
    void setCirclingEnabled(bool on);

    Platform platform_;
    // Closures handed to the platform hold this weakly, so that they do nothing once the controller is gone.
    std::shared_ptr<AppDelegate*> self_;
    bool launched_ = false;
    std::shared_ptr<GlobalCircleMonitor> monitor_;

    std::optional<std::string> latestCapturedImage_;
    Rect latestLoopRect_;
    std::optional<Screen> latestScreen_;
};

}  // namespace orbel
