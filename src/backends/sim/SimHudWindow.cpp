/*
 * Keeps a window's frame, visibility and input handling in plain state. An animated move is one
 * timer that sets the final frame when it fires, so frame() gives the old place until then.
 */
#include "backends/sim/SimHudWindow.h"

namespace orbel {

void SimHudWindow::setFrame(const Rect& frame) {
    // A move still pending would otherwise overwrite this frame later.
    animation_.cancel();
    frame_ = frame;
}

void SimHudWindow::animateFrame(const Rect& frame, double seconds) {
    animations.push_back(Animation{frame, seconds});
    animation_.cancel();
    // The window owns the timer and cancels it when it goes, so the closure may hold it plainly.
    animation_ = mainLoop_.runAfter(seconds, [this, frame] { frame_ = frame; });
}

void SimHudWindow::makeKeyAndOrderFront(bool activateApplication) {
    visible_ = true;
    if (activateApplication) ++activations;
}

bool SimHudWindow::press(KeyStroke key) {
    const bool withModifier = key.modifierFlags & (Modifier::command | Modifier::control | Modifier::option);
    // Plain Escape counts as handled even when onCancel is not set.
    if (key.keyCode == KeyCode::escape && !withModifier) {
        if (onCancel) onCancel();
        return true;
    }
    return onKeyEquivalent && onKeyEquivalent(key);
}

bool SimHudWindow::click(Point location, Point drag) {
    // With no handler, or one that declines, the press belongs to the page and the frame stays.
    if (!onMouseDown || !onMouseDown(location, frame_.size())) return true;
    moveTo(Point{frame_.x + drag.x, frame_.y + drag.y});
    if (onDragFinished) onDragFinished();
    return false;
}

}  // namespace orbel
