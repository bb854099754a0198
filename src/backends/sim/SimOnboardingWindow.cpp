/*
 * Centres the window in its screen's visible frame, if it has a screen, and plays the title-bar
 * close, calling the handler before hiding.
 */
#include "backends/sim/SimOnboardingWindow.h"

namespace orbel {

void SimOnboardingWindow::center() {
    if (!onScreen) return;
    const Rect visible = onScreen->visibleFrame;
    frame_.x = visible.midX() - frame_.width / 2;
    frame_.y = visible.midY() - frame_.height / 2;
}

void SimOnboardingWindow::closeFromTitleBar() {
    if (willClose_) willClose_();
    visible_ = false;
}

}  // namespace orbel
