#pragma once

#include "platform/AskPanelWindow.h"

#include <map>

namespace orbel {

// The ask panel's window as state: tests type into it, press its controls and keys, and click outside it.
class SimAskPanelWindow final : public AskPanelWindow {
public:
    void configure(const AskPanelView& view) override { configuredView = view; }
    void setDelegate(AskPanelWindowDelegate* delegate) override { delegate_ = delegate; }
    void setInputText(const std::string& text) override { text_ = text; }
    std::string inputText() const override { return text_; }
    void setFrameOrigin(Point origin) override { origin_ = origin; }
    Rect frame() const override;
    bool isVisible() const override { return visible_; }
    void showAndFocus() override;
    void orderOut() override { visible_ = false; }

    // What a user does. Each reaches the panel only through the delegate, as the real window's events do.
    void type(const std::string& text) { text_ = text; }
    void press(AskPanelControl control);
    bool pressKey(int keyCode);
    bool editorCommand(EditorCommand command);
    int focusCount() const { return focusCount_; }

    std::optional<AskPanelView> configuredView;

private:
    AskPanelWindowDelegate* delegate_ = nullptr;
    std::string text_;
    Point origin_;
    bool visible_ = false;
    int focusCount_ = 0;
};

}  // namespace orbel
