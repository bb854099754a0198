#pragma once

#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/StatusMenu.h"
#include "ask/CircleAskPanel.h"
#include "capture/RegionCapture.h"
#include "gesture/GlobalCircleMonitor.h"
#include "hud/TranslateHudPanel.h"
#include "notch/NotchClipLibraryCalls.h"
#include "notch/NotchPanelController.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/Platform.h"
#include "service/AccountApi.h"
#include "service/ServiceTransport.h"
#include "service/SessionTokenStore.h"
#include "service/SignInFlow.h"

#include <memory>
#include <optional>
#include <span>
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

    static constexpr double kOnboardingDelay = 0.35;

    // The menu's actions.
    void toggleCircling();
    void triggerManual();
    void openAccessibilitySettings();
    void openScreenRecordingSettings();
    void showSetupGuide();
    void showAccount();
    void promptServerURL();
    void toggleOpenAtLogin();
    void quitApp();
    // The menu delegate: the menu is about to show.
    void menuWillOpen();
    // Reads both permissions afresh and passes them on; the menu and the island call it too.
    void refreshPermissionStatus();
    // Fetches the weekly usage into the island's state.
    void fetchUsage();
    void relaunch();

    bool hasLaunched() const { return launched_; }
    GlobalCircleMonitor& monitor() { return *monitor_; }
    CircleAskPanel& askPanel() { return *askPanel_; }
    // Present from launch on.
    TranslateHudPanel* hudPanel() { return hudPanel_.get(); }
    NotchPanelController* notchPanel() { return notchPanel_.get(); }
    NotchPanelState& notchState() { return notchPanel_->state; }
    // Present from launch on.
    OnboardingWindowController* onboardingController() { return onboarding_.get(); }
    StatusItem* statusItem() { return statusMenu_.statusItem(); }
    const std::optional<std::string>& latestCapturedImage() const { return latestCapturedImage_; }
    const Rect& latestLoopRect() const { return latestLoopRect_; }
    const std::optional<Screen>& latestScreen() const { return latestScreen_; }
    // Whether the ask panel shows a capture whose picture is still being encoded.
    bool capturePending() const { return pendingCapture_.has_value(); }

private:
    void createHudPanel();
    void createNotchPanel();
    void createOnboarding();
    void permissionsRead(bool accessibility);
    void permissionsChanged();
    void termsChanged();
    void scheduleOnboardingGate();
    void installMonitorCallbacks();
    void installAskPanelCallbacks();
    void buildStatusMenu();
    struct Command {
        const char* name;
        void (AppDelegate::*method)();
    };
    // The commands published as application actions, in the tray menu's order.
    static std::span<const Command> commands();
    void publishActions();
    void startCircleFlow(const DetectedLoop& loop, const Screen& screen);
    void pixelsTaken(std::uint64_t capture, const DetectedLoop& loop, const Screen& screen);
    void captureFinished(std::uint64_t capture, CaptureResult result);
    void submit(const std::string& question);
    void hudVisibilityChanged(bool visible);
    void mergeFoundClips(const std::vector<NotchRagClip>& clips);
    bool nudgeOverlay(bool toEdge, double dx, double dy);
    void hideTrail();
    void showScreenRecordingAlert(const std::string& description);
    void toggleOverlay();
    void setCirclingEnabled(bool on);
    void syncSessionCookie();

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
    ServiceTransport transport_;
    AccountApi accountApi_;
    SignInFlow signInFlow_;
    SystemSettingsOpener settingsOpener_;
    SingleInstance singleInstance_;
    std::shared_ptr<AppDelegate*> self_;
    bool launched_ = false;
    // The server whose session cookie the HTTP client holds.
    std::optional<std::string> sessionCookieServer_;
    // The island. Declared before the components so that it outlives whatever they report while they are torn
    // down.
    std::shared_ptr<NotchPanelController> notchPanel_;
    std::optional<NotchClipLibraryCalls> clipCalls_;
    std::shared_ptr<GlobalCircleMonitor> monitor_;
    std::shared_ptr<CircleAskPanel> askPanel_;
    RegionCapture regionCapture_;
    std::shared_ptr<TranslateHudPanel> hudPanel_;
    std::unique_ptr<OnboardingWindowController> onboarding_;
    StatusMenu statusMenu_;

    std::optional<std::string> latestCapturedImage_;
    Rect latestLoopRect_;
    std::optional<Screen> latestScreen_;
    // The ask panel shows as soon as the pixels are taken, while they are still being encoded. Until the capture
    // it shows for has finished, a question waits here: it cannot be sent without its picture.
    std::uint64_t capturesStarted_ = 0;
    std::optional<std::uint64_t> pendingCapture_;
    std::optional<std::string> waitingQuestion_;
};

}  // namespace orbel
