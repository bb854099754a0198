/*
 * Plays the panel's window in memory: simulated presses, keys and commands go on to the delegate,
 * clicks elsewhere to the registered monitors. Without a delegate, presses are dropped and keys
 * and commands count as unhandled.
 */
#include "platform/sim/SimAskPanelWindow.h"

namespace orbel {

Rect SimAskPanelWindow::frame() const {
    // Without a configured view the frame still has its origin, with the size of a default Size.
    const Size size = configuredView ? configuredView->contentSize : Size{};
    return {origin_.x, origin_.y, size.width, size.height};
}

void SimAskPanelWindow::showAndFocus() {
    visible_ = true;
    ++focusCount_;
}

std::optional<std::uint64_t> SimAskPanelWindow::addOutsideClickMonitor(std::function<void()> handler) {
    if (!monitoringAvailable) return std::nullopt;
    monitors_[nextMonitor_] = std::move(handler);
    return nextMonitor_++;
}

void SimAskPanelWindow::press(AskPanelControl control) {
    if (delegate_) delegate_->controlActivated(control);
}

bool SimAskPanelWindow::pressKey(int keyCode) { return delegate_ && delegate_->keyDown(keyCode); }

bool SimAskPanelWindow::editorCommand(EditorCommand command) { return delegate_ && delegate_->editorCommand(command); }

void SimAskPanelWindow::clickElsewhere() {
    auto monitors = monitors_;  // a handler may remove its own monitor
    for (auto& [handle, handler] : monitors) handler();
}

}  // namespace orbel
