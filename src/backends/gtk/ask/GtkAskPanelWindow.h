#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/AskPanelWindow.h"

#include <memory>

namespace orbel {

// The ask panel as a GTK window placed where the panel goes, above the other windows, taking the keyboard when
// shown and giving it back on closing, as the display server's placement makes it. Where a
// compositor runs, the window reaches a margin beyond the rounded container, in which it casts a soft shadow and
// takes no clicks; without one it is cut to the container. Built on first use, so that it can be constructed
// before GTK starts.
class GtkAskPanelWindow final : public AskPanelWindow {
public:
    explicit GtkAskPanelWindow(WindowPlacement& placement);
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
    // How far the window reaches beyond the container on each side, in points: room for the shadow.
    double shadowMargin() const;

    static constexpr double kShadowMargin = 20;

private:
    struct Widgets;

    Widgets& widgets();

    WindowPlacement& placement_;
    AskPanelView view_;
    AskPanelWindowDelegate* delegate_ = nullptr;
    Point origin_;
    std::unique_ptr<Widgets> widgets_;
};

}  // namespace orbel
