#pragma once

#include "app/Settings.h"
#include "app/StatusMenu.h"
#include "ask/CircleAskPanel.h"
#include "capture/RegionCapture.h"
#include "gesture/GlobalCircleMonitor.h"
#include "hud/TranslateHudPanel.h"
#include "notch/NotchPanelState.h"
#include "platform/Platform.h"
#include "service/SessionTokenStore.h"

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

    // The published commands, one for each row of the tray menu (desktop entry actions, `gapplication action`).
    static constexpr const char* kToggleCirclingAction = "toggle-circling";
    static constexpr const char* kTriggerManualAction = "trigger-manual";
    static constexpr const char* kToggleHudAction = "toggle-hud";
    static constexpr const char* kAccessibilitySettingsAction = "open-accessibility-settings";
    static constexpr const char* kScreenRecordingSettingsAction = "open-screen-recording-settings";
    static constexpr const char* kSetupGuideAction = "setup-guide";
    static constexpr const char* kAccountAction = "account";
    static constexpr const char* kPromptServerAction = "prompt-server";
    static constexpr const char* kToggleOpenAtLoginAction = "toggle-open-at-login";
    static constexpr const char* kRelaunchAction = "relaunch";
    static constexpr const char* kQuitAction = "quit";

    // The menu's actions.
    void toggleCircling();
    void triggerManual();
    void toggleHud();
    void openAccessibilitySettings();
    void openScreenRecordingSettings();
    void showSetupGuide();
    void showAccount();
    void promptServerURL();
    void toggleOpenAtLogin();
    void relaunch();
    void quitApp();
    // The menu delegate: the menu is about to show.
    void menuWillOpen();
    void refreshPermissionStatus();

    bool hasLaunched() const { return launched_; }
    GlobalCircleMonitor& monitor() { return *monitor_; }
    CircleAskPanel& askPanel() { return *askPanel_; }
    // Present from launch on.
    TranslateHudPanel* hudPanel() { return hudPanel_.get(); }
    NotchPanelState& notchState() { return notchState_; }
    // Present from launch on.
    StatusItem* statusItem() { return statusMenu_.statusItem(); }
    const std::optional<std::string>& latestCapturedImage() const { return latestCapturedImage_; }
    const Rect& latestLoopRect() const { return latestLoopRect_; }
    const std::optional<Screen>& latestScreen() const { return latestScreen_; }

private:
    void createHudPanel();
    void installMonitorCallbacks();
    void installAskPanelCallbacks();
    void buildStatusMenu();
    void publishActions();
    void startCircleFlow(const DetectedLoop& loop, const Screen& screen);
    void captureFinished(const DetectedLoop& loop, const Screen& screen, const CaptureResult& result);
    void submit(const std::string& question);
    void hudVisibilityChanged(bool visible);
    void mergeFoundClips(const std::vector<NotchRagClip>& clips);
    bool nudgeOverlay(bool toEdge, double dx, double dy);
    void hideTrail();
    void showScreenRecordingAlert(const std::string& description);
    void toggleOverlay();
    void setCirclingEnabled(bool on);

    // A callable that runs `method` on this controller, or nothing once the controller is gone.
    template <typename... Args>
    auto weakly(void (AppDelegate::*method)(Args...)) {
        return [weak = std::weak_ptr<AppDelegate*>(self_), method](Args... args) {
            if (auto self = weak.lock()) ((*self)->*method)(args...);
        };
    }

    Platform platform_;
    Settings settings_;
    SessionTokenStore tokenStore_;
    std::shared_ptr<AppDelegate*> self_;
    bool launched_ = false;
    // The island's state; written here until the island's own controller holds it. Declared before the components
    // so that it outlives whatever they report while they are torn down.
    NotchPanelState notchState_;
    std::shared_ptr<GlobalCircleMonitor> monitor_;
    std::shared_ptr<CircleAskPanel> askPanel_;
    RegionCapture regionCapture_;
    std::shared_ptr<TranslateHudPanel> hudPanel_;
    StatusMenu statusMenu_;

    std::optional<std::string> latestCapturedImage_;
    Rect latestLoopRect_;
    std::optional<Screen> latestScreen_;
};

}  // namespace orbel
