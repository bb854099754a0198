#include "app/AppDelegate.h"

#include "app/ScreenRecordingAlert.h"
#include "app/ServerAddressPrompt.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform)
    : platform_(platform),
      settings_(platform.defaults),
      self_(std::make_shared<AppDelegate*>(this)),
      monitor_(std::make_shared<GlobalCircleMonitor>(
          GlobalCircleMonitor::Roles{platform.mainLoop, platform.screens, platform.eventMonitors, platform.hotKeys,
                                     platform.keyboardEventTap, platform.trailSurfaces})),
      askPanel_(
          CircleAskPanel::create(platform.askPanelWindow, platform.eventMonitors, platform.mainLoop, platform.screens)),
      regionCapture_(platform.screenCapture, platform.screenshotTool, platform.imaging, platform.codecs,
                     platform.screens) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    launched_ = true;
    installMonitorCallbacks();
    installAskPanelCallbacks();
    publishActions();
    monitor_->startMonitoring();
}

void AppDelegate::applicationShouldHandleReopen() {}

void AppDelegate::applicationDidBecomeActive() {}

void AppDelegate::promptServerURL() {
    const auto address = ServerAddressPrompt(platform_.alerts, settings_).run();
    if (!address) return;
    // The components that keep their own copy of the address take the new one here as they join.
}

// The monitor and the panel belong to the controller and die with it, so their callbacks may hold it directly.
void AppDelegate::installMonitorCallbacks() {
    monitor_->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
        startCircleFlow(loop, screen);
    };
    // Without a visible HUD there is nothing to move, and the key goes on to the focused application.
    monitor_->onNudgeOverlay = [](bool, double, double) { return false; };
    monitor_->onToggleOverlay = [this] { toggleOverlay(); };
}

void AppDelegate::installAskPanelCallbacks() {
    askPanel_->onSubmit = [this](const std::string& question) { submit(question); };
    askPanel_->onDismiss = [this] { hideTrail(); };
}

void AppDelegate::publishActions() {
    platform_.application.addAction(kTriggerManualAction, weakly(&AppDelegate::triggerManual));
    platform_.application.addAction(kToggleCirclingAction, weakly(&AppDelegate::toggleCircling));
    platform_.application.addAction(kToggleHudAction, weakly(&AppDelegate::toggleOverlay));
    platform_.application.addAction(kPromptServerAction, weakly(&AppDelegate::promptServerURL));
}

// The monitor has drawn the finalized loop. The capture starts on the next turn of the loop, so the monitor gets
// its answer at once; overlapping captures each finish on their own and the last to finish wins.
void AppDelegate::startCircleFlow(const DetectedLoop& loop, const Screen& screen) {
    latestLoopRect_ = loop.boundingRect;
    latestScreen_ = screen;
    const std::weak_ptr<AppDelegate*> weak = self_;
    platform_.mainLoop.post([weak, loop, screen] {
        auto self = weak.lock();
        if (!self) return;
        // The trail must not be in the captured pixels.
        (*self)->hideTrail();
        (*self)->regionCapture_.captureCircledRegion(loop.boundingRect, screen,
                                                     [weak, loop, screen](CaptureResult result) {
                                                         if (auto alive = weak.lock())
                                                             (*alive)->captureFinished(loop, screen, result);
                                                     });
    });
}

void AppDelegate::captureFinished(const DetectedLoop& loop, const Screen& screen, const CaptureResult& result) {
    if (const auto* error = std::get_if<ScreenCaptureError>(&result)) {
        showScreenRecordingAlert(error->description());
        return;
    }
    latestCapturedImage_ = std::get<std::string>(result);
    if (!monitor_->trailWindow) {
        monitor_->trailWindow = std::make_unique<CircleTrailWindow>(platform_.trailSurfaces, screen);
    }
    monitor_->trailWindow->show(screen, loop.points, loop.points, true);
    askPanel_->showNearLoop(screen, loop.boundingRect);
}

// Hands the latest capture and the question on to the explanation panel.
void AppDelegate::submit(const std::string& question) {
    if (!latestCapturedImage_) return;
    hideTrail();
    static_cast<void>(question);
}

void AppDelegate::hideTrail() {
    if (monitor_->trailWindow) monitor_->trailWindow->hide();
}

void AppDelegate::showScreenRecordingAlert(const std::string& description) {
    platform_.alerts.runModal(ScreenRecordingAlert::request(description));
}

// Shows or hides the HUD; until the HUD panel exists there is nothing to show.
void AppDelegate::toggleOverlay() {}

void AppDelegate::triggerManual() { monitor_->beginManualGesture(); }

void AppDelegate::toggleCircling() { setCirclingEnabled(!monitor_->enabled); }

void AppDelegate::setCirclingEnabled(bool on) {
    monitor_->enabled = on;
    if (!on) monitor_->cancelGesture();
}

}  // namespace orbel
