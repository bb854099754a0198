#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/Haptics.h"
#include "platform/OnboardingWindow.h"
#include "platform/Observable.h"

#include <functional>
#include <memory>

namespace orbel {

class OnboardingViews;
class OnboardingViewActions;

// The onboarding window on GTK: a 428 × 500 rounded, translucent dark card without the window manager's frame,
// with its own close button, moved by dragging its background. Its screens are real widgets (labels, entries,
// buttons) that a screen reader reads; each accessible name is the visible text.
class GtkOnboardingWindow final : public OnboardingWindow {
public:
    static constexpr int kWidth = 428;
    static constexpr int kHeight = 500;
    static constexpr double kCornerRadius = 22;

    GtkOnboardingWindow(WindowPlacement& placement, Haptics& haptics);
    ~GtkOnboardingWindow() override;

    void bind(OnboardingViews& views, OnboardingViewActions& actions) override;
    void setWillClose(std::function<void()> handler) override;
    void setLevel(WindowLevel level) override;
    WindowLevel level() const override { return level_; }
    void center() override;
    void activateAndMakeKey() override;
    void orderOut() override;
    bool isVisible() const override;
    Rect frame() const override;
    void animateFrame(Rect frame, double seconds) override;
    std::optional<Screen> screen() const override;

    // For tests that look inside.
    void* nativeWindow() const;

    struct State;

private:
    std::unique_ptr<State> state_;
    WindowLevel level_ = WindowLevel::normal;
};

}  // namespace orbel
