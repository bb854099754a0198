/*
 * Ties the onboarding model, its views and its actions to one window. The constructor routes the
 * actions' callbacks and the window's closing to this object, and the destructor undoes the links
 * that could outlive it. Showing a step changes the model first and then raises the window;
 * opening the settings also moves the window aside, and closing stops the permission polling and
 * returns the window to its normal level.
 */
#include "onboarding/OnboardingWindowController.h"

#include <algorithm>

namespace orbel {

OnboardingWindowController::OnboardingWindowController(Roles roles, std::string serverBaseURL)
    : model_(OnboardingModel::create(roles.model, std::move(serverBaseURL))),
      window_(roles.window),
      screens_(roles.screens),
      settingsOpener_(roles.settingsOpener),
      views_(*model_, roles.terms, roles.unicode),
      actions_(model_, roles.model.haptics) {
    // The window floats above the settings exactly while a permission step shows.
    model_->onScreenChanged = [this](OnboardingScreen screen) {
        const bool permissionStep =
            screen == OnboardingScreen::accessibility || screen == OnboardingScreen::screenRecording;
        window_.setLevel(permissionStep ? WindowLevel::floating : WindowLevel::normal);
    };
    actions_.onOpenSystemSettings = [this](const std::string& address) { onOpenSystemSettings(address); };
    actions_.onClose = [this] { onClose(); };
    window_.bind(views_, actions_);
    window_.setWillClose([this] { windowWillClose(); });
    window_.center();
}

// A request in flight may keep the model a little longer than this controller: it then reports to no one.
OnboardingWindowController::~OnboardingWindowController() {
    // The window is owned elsewhere and its handler captures this object, so the handler is
    // removed first.
    window_.setWillClose({});
    model_->stopPermissionPolling();
    model_->onScreenChanged = nullptr;
    model_->onAuthenticated = nullptr;
    model_->onSignedOut = nullptr;
    model_->onComplete = nullptr;
    model_->onRelaunch = nullptr;
    model_->onPermissionsChanged = nullptr;
}

void OnboardingWindowController::showOnboarding(bool setupGuide) {
    model_->showOnboarding(setupGuide);
    // Set after the model's change, because onScreenChanged may just have chosen the normal level
    // for a screen such as sign-in.
    window_.setLevel(WindowLevel::floating);
    window_.center();
    window_.activateAndMakeKey();
}

void OnboardingWindowController::openPermissionStep(int kind) {
    model_->openPermissionStep(kind);
    window_.setLevel(WindowLevel::floating);
    window_.activateAndMakeKey();
    // Comes last, so the settings open after this window has been activated.
    onOpenSystemSettings(SystemSettingsOpener::linkForKind(kind));
}

void OnboardingWindowController::windowWillClose() {
    // Unlike onClose, this does not complete the onboarding.
    model_->stopPermissionPolling();
    window_.setLevel(WindowLevel::normal);
}

void OnboardingWindowController::onOpenSystemSettings(const std::string& address) {
    window_.setLevel(WindowLevel::floating);
    moveAside();
    settingsOpener_.open(address);
}

void OnboardingWindowController::onClose() {
    model_->stopPermissionPolling();
    model_->completeOnboarding();
    window_.setLevel(WindowLevel::normal);
    // The window is ordered out rather than closed, so the polling and the level are handled above
    // instead of being left to windowWillClose.
    window_.orderOut();
}

// To the right of the visible frame, vertically centred, so that the settings open beside the window.
void OnboardingWindowController::moveAside() {
    std::optional<Screen> screen = window_.screen();
    if (!screen) screen = screens_.mainScreen();
    // Without any screen the window stays where it is, and the caller still opens the settings.
    if (!screen) return;
    const Rect visible = screen->visibleFrame;
    const Rect frame = window_.frame();
    // The outer max keeps the left edge a margin inside the visible frame, even if a wide window
    // then runs past the right side.
    const double x = std::max(visible.maxX() - frame.width - kMoveAsideMargin, visible.minX() + kMoveAsideMargin);
    // In a visible frame from 0 to 900, a window 600 high gets 450 - 300 = 150, before the lower
    // limit is applied.
    const double y = std::max(visible.midY() - frame.height / 2, visible.minY() + kMoveAsideMargin);
    window_.animateFrame({x, y, frame.width, frame.height}, kMoveAsideSeconds);
}

}  // namespace orbel
