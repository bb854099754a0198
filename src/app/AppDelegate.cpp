#include "app/AppDelegate.h"

#include "app/ScreenRecordingAlert.h"
#include "app/ServerAddressPrompt.h"
#include "notch/ClipListRules.h"

namespace orbel {

AppDelegate::AppDelegate(Platform platform)
    : platform_(platform),
      settings_(platform.defaults),
      tokenStore_(platform.secureStore, [this] { return settings_.serverBaseURL(); }),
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
    createHudPanel();
    notchState_.serverURL = settings_.serverBaseURL();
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
    notchState_.serverURL = *address;
    // The page and its session cookie move to the new service at once.
    hudPanel_->serverBaseURL = *address;
    hudPanel_->loadHud();
}

// The panel belongs to the controller and dies with it, so its callbacks may hold the controller directly.
void AppDelegate::createHudPanel() {
    const SessionTokenStore& tokens = tokenStore_;
    hudPanel_ = TranslateHudPanel::create({platform_.mainLoop, platform_.screens, platform_.codecs},
                                          platform_.hudWindows.create(), settings_.serverBaseURL(),
                                          [&tokens](const std::string& base) { return tokens.readSessionTokenFor(base); });
    hudPanel_->onDismiss = [this] {
        hideTrail();
        notchState_.overlayVisible = false;
    };
    hudPanel_->onVisibilityChanged = [this](bool visible) { hudVisibilityChanged(visible); };
    hudPanel_->onClipsFound = [this](const std::vector<NotchRagClip>& clips) { mergeFoundClips(clips); };
    hudPanel_->onUsageUpdated = [this](double remainingPct, const std::string& resetLabel) {
        notchState_.usageRemainingPct = remainingPct;
        notchState_.usageResetLabel = resetLabel;
    };
    // onOpenAccount stays empty until the account screen exists: the page's account button has nowhere to go yet.
}

// The monitor and the panel belong to the controller and die with it, so their callbacks may hold it directly.
void AppDelegate::installMonitorCallbacks() {
    monitor_->onLoopCompleted = [this](const DetectedLoop& loop, const Screen& screen) {
        startCircleFlow(loop, screen);
    };
    monitor_->onNudgeOverlay = [this](bool toEdge, double dx, double dy) { return nudgeOverlay(toEdge, dx, dy); };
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
    const std::optional<Screen> screen = latestScreen_ ? latestScreen_ : platform_.screens.mainScreen();
    if (!screen) return;
    hideTrail();
    notchState_.overlayVisible = true;
    // The image stays: another question from the same panel explains the same capture.
    hudPanel_->showExplanation(*latestCapturedImage_, question, latestLoopRect_, *screen);
}

// While the HUD shows, ⌘-arrows move it; without a key tap they are hot keys, held only meanwhile.
void AppDelegate::hudVisibilityChanged(bool visible) {
    if (visible != monitor_->arrowsActive) {
        monitor_->arrowsActive = visible;
        if (!monitor_->keyTapPort()) {
            if (visible) {
                monitor_->registerArrowHotKeys();
            } else {
                monitor_->unregisterArrowHotKeys();
            }
        }
    }
    notchState_.overlayVisible = visible;
}

void AppDelegate::mergeFoundClips(const std::vector<NotchRagClip>& clips) {
    auto merged = orbel::mergeFoundClips(clips, notchState_.recentClips.get());
    notchState_.withAnimation(kClipListAnimation, [&] { notchState_.recentClips = std::move(merged); });
}

// A hidden HUD has nothing to move, and the key goes on to the focused application.
bool AppDelegate::nudgeOverlay(bool toEdge, double dx, double dy) {
    if (!hudPanel_->isVisible()) return false;
    hudPanel_->nudgeHud(toEdge, dx, dy);
    return true;
}

void AppDelegate::hideTrail() {
    if (monitor_->trailWindow) monitor_->trailWindow->hide();
}

void AppDelegate::showScreenRecordingAlert(const std::string& description) {
    platform_.alerts.runModal(ScreenRecordingAlert::request(description));
}

// The menu, the island and ⌘\ all come here, so the island's flag always matches the HUD afterwards.
void AppDelegate::toggleOverlay() {
    if (hudPanel_->isVisible()) {
        hudPanel_->hideHud();
    } else {
        hudPanel_->revealHud();
    }
    notchState_.overlayVisible = hudPanel_->isVisible();
}

void AppDelegate::triggerManual() { monitor_->beginManualGesture(); }

void AppDelegate::toggleCircling() { setCirclingEnabled(!monitor_->enabled); }

void AppDelegate::setCirclingEnabled(bool on) {
    monitor_->enabled = on;
    if (!on) monitor_->cancelGesture();
}

}  // namespace orbel
