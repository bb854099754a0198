#pragma once

#include "platform/AskPanelWindow.h"

#include <memory>

namespace orbel {

// The ask panel as a GTK window: undecorated, kept above, on every workspace, off the task bar, transparent outside
// its rounded container (shaped to it when no compositor runs). It takes keyboard focus when shown. Built on first
// use, so that it can be constructed before GTK starts.
class GtkAskPanelWindow final : public AskPanelWindow {
public:
    GtkAskPanelWindow();
    ~GtkAskPanelWindow() override;

    void configure(const AskPanelView& view) override;
    void setDelegate(AskPanelWindowDelegate* delegate) override;
    void setInputText(const std::string& text) override;
    std::string inputText() const override;
    void setFrameOrigin(Point origin) override;
    Rect frame() const override;
    bool isVisible() const override;
    void showAndFocus() override;
    void orderOut() override;

    // The toolkit window, for tests that look at it from outside; null before the first use.
    void* nativeWindow() const;

private:
    struct Widgets;

    Widgets& widgets();

    AskPanelView view_;
    AskPanelWindowDelegate* delegate_ = nullptr;
    Point origin_;
    std::unique_ptr<Widgets> widgets_;
};

}  // namespace orbel
