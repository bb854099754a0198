/*
 * Passes a test's presses to the delegate and keeps focus and frame as plain values; without a
 * delegate, keys and editor commands answer false.
 */
#include "backends/sim/SimAskPanelWindow.h"

namespace orbel {

Rect SimAskPanelWindow::frame() const {
    // Before configure() the size is Size{}, whatever the origin.
    const Size size = configuredView ? configuredView->contentSize : Size{};
    return {origin_.x, origin_.y, size.width, size.height};
}

void SimAskPanelWindow::showAndFocus() {
    visible_ = true;
    ++focusCount_;
}

void SimAskPanelWindow::press(AskPanelControl control) {
    if (delegate_) delegate_->controlActivated(control);
}

bool SimAskPanelWindow::pressKey(int keyCode) { return delegate_ && delegate_->keyDown(keyCode); }

bool SimAskPanelWindow::editorCommand(EditorCommand command) { return delegate_ && delegate_->editorCommand(command); }

}  // namespace orbel
