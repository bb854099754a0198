/*
 * Shows the ask panel beside a loop and turns its buttons, keys and outside clicks into a
 * callback. Submitting, choosing a preset and closing all call withdraw() first, which removes the
 * click monitor and hides the window, and only then report. Input that arrives later finds the
 * window hidden and is dropped. Work posted to the main loop holds only a weak pointer, so it does
 * nothing once the panel is destroyed.
 */
#include "ask/CircleAskPanel.h"

#include "platform/TextTrimming.h"

#include <algorithm>

namespace orbel {

std::shared_ptr<CircleAskPanel> CircleAskPanel::create(AskPanelWindow& window, EventMonitors& eventMonitors,
                                                       MainLoop& mainLoop, Screens& screens) {
    // The constructor is private, so std::make_shared can't reach it. A shared owner is needed
    // because showNearLoop() relies on weak_from_this().
    return std::shared_ptr<CircleAskPanel>(new CircleAskPanel(window, eventMonitors, mainLoop, screens));
}

CircleAskPanel::CircleAskPanel(AskPanelWindow& window, EventMonitors& eventMonitors, MainLoop& mainLoop,
                               Screens& screens)
    : window_(window), eventMonitors_(eventMonitors), mainLoop_(mainLoop), screens_(screens) {
    window_.configure(view());
    window_.setDelegate(this);
}

// The window and the monitors are only borrowed and may live on, so neither may keep a way back to
// this panel.
CircleAskPanel::~CircleAskPanel() {
    removeOutsideClickMonitor();
    window_.setDelegate(nullptr);
}

// Tries right, left, then below or above; y grows upwards. In a 1440 × 875 frame, a loop at (500,
// 300) of 200 × 100 gives x = 700 + 12 = 712, and y = 400 − 96 = 304 aligns the tops.
Point CircleAskPanel::placement(const Rect& v, const Rect& loop, Size panel) {
    const double w = panel.width;
    const double h = panel.height;
    const double m = kMargin;
    double x = loop.maxX() + m;
    if (x + w > v.maxX() - m) x = loop.minX() - w - m;
    double y;
    if (x < v.minX() + m) {
        x = std::max(v.minX() + m, std::min(loop.midX() - w / 2, v.maxX() - w - m));
        y = loop.minY() - h - m;
        if (y < v.minY() + m) y = std::min(loop.maxY() + m, v.maxY() - h - m);
    } else {
        y = loop.maxY() - h;
    }
    // The lower bound is applied last, so a panel too tall for the frame keeps its bottom margin
    // and runs over the top.
    y = std::max(v.minY() + m, std::min(y, v.maxY() - h - m));
    return {x, y};
}

void CircleAskPanel::showNearLoop(const Screen& screen, const Rect& loop) {
    window_.setInputText("");
    window_.setFrameOrigin(placement(screen.visibleFrame, loop, kContentSize));
    window_.showAndFocus();
    // The desktop may hand focus back to the previous application right after the panel appears.
    std::weak_ptr<CircleAskPanel> weak = weak_from_this();
    mainLoop_.post([weak] {
        if (auto self = weak.lock()) self->refocusInput();
    });
    // Showing an already shown panel must not leave the earlier monitor registered.
    removeOutsideClickMonitor();
    // Global monitors hear only clicks that go to other applications; clicks on our own windows keep the panel.
    constexpr EventMask kButtonPresses = maskFor(EventType::leftMouseDown) | maskFor(EventType::rightMouseDown);
    // The handler only posts, because closing removes this very monitor, which shouldn't happen
    // while its callback runs. It captures the main loop itself, not the panel. The result stays
    // empty if monitoring is refused.
    outsideClickMonitor_ =
        eventMonitors_.addGlobalMonitor(kButtonPresses, [weak, &loop = mainLoop_](const InputEvent&) {
            loop.post([weak] {
                if (auto self = weak.lock()) self->outsideClick();
            });
        });
}

void CircleAskPanel::refocusInput() {
    if (window_.isVisible()) window_.showAndFocus();
}

void CircleAskPanel::outsideClick() {
    if (window_.isVisible() && !window_.frame().contains(screens_.pointerLocation())) closePanel();
}

void CircleAskPanel::submitInput() {
    // The text is taken before the window is hidden. Blank input counts as the explain preset.
    std::string question = trimmed(window_.inputText());
    if (question.empty()) question = kExplainQuestion;
    withdraw();
    if (onSubmit) onSubmit(question);
}

void CircleAskPanel::sendPreset(const std::string& question) {
    withdraw();
    if (onSubmit) onSubmit(question);
}

void CircleAskPanel::closePanel() {
    withdraw();
    if (onDismiss) onDismiss();
}

void CircleAskPanel::withdraw() {
    removeOutsideClickMonitor();
    window_.orderOut();
}

void CircleAskPanel::removeOutsideClickMonitor() {
    if (!outsideClickMonitor_) return;
    eventMonitors_.removeMonitor(*outsideClickMonitor_);
    outsideClickMonitor_.reset();
}

std::string CircleAskPanel::trimmed(const std::string& text) { return std::string(trimmedWhiteSpaceAndNewlines(text)); }

void CircleAskPanel::controlActivated(AskPanelControl control) {
    if (!window_.isVisible()) return;
    switch (control) {
        case AskPanelControl::send:
            return submitInput();
        case AskPanelControl::explain:
            return tapExplain();
        case AskPanelControl::why:
            return tapWhy();
        case AskPanelControl::example:
            return tapExample();
        case AskPanelControl::close:
            return tapClose();
    }
}

// True means the key was used up here; false leaves it to the editor, as for any key while the
// panel is hidden.
bool CircleAskPanel::keyDown(int keyCode) {
    if (!window_.isVisible()) return false;
    if (keyCode == KeyCode::returnKey || keyCode == KeyCode::keypadEnter) {
        submitInput();
        return true;
    }
    if (keyCode == KeyCode::escape) {
        closePanel();
        return true;
    }
    return false;
}

bool CircleAskPanel::editorCommand(EditorCommand command) {
    if (!window_.isVisible()) return false;
    switch (command) {
        case EditorCommand::insertNewline:
        case EditorCommand::insertLineBreak:
        case EditorCommand::insertNewlineIgnoringFieldEditor:
            submitInput();
            return true;
        case EditorCommand::cancelOperation:
            closePanel();
            return true;
        case EditorCommand::other:
            return false;
    }
    return false;
}

}  // namespace orbel
