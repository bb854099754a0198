#pragma once

#include "platform/OnboardingWindow.h"

#include <vector>

namespace orbel {

// The onboarding window of the simulated desktop: records how it was placed and shown, and hands the bound views
// and actions to the test, which plays the user.
class SimOnboardingWindow final : public OnboardingWindow {
public:
    void bind(OnboardingViews& views, OnboardingViewActions& actions) override {
        views_ = &views;
        actions_ = &actions;
    }
    void setWillClose(std::function<void()> handler) override { willClose_ = std::move(handler); }

    void setLevel(WindowLevel level) override { level_ = level; }
    WindowLevel level() const override { return level_; }
    void center() override;
    void activateAndMakeKey() override {
        visible_ = true;
        ++activations;
    }
    void orderOut() override { visible_ = false; }
    bool isVisible() const override { return visible_; }
    Rect frame() const override { return frame_; }
    void animateFrame(Rect target, double seconds) override {
        frame_ = target;
        animations.push_back({target, seconds});
    }
    std::optional<Screen> screen() const override { return onScreen; }

    // The user closes the window with its title-bar button.
    void closeFromTitleBar();

    OnboardingViews* views() const { return views_; }
    OnboardingViewActions* actions() const { return actions_; }

    struct Animation {
        Rect frame;
        double seconds;
    };
    std::vector<Animation> animations;
    int activations = 0;
    std::optional<Screen> onScreen;

private:
    OnboardingViews* views_ = nullptr;
    OnboardingViewActions* actions_ = nullptr;
    std::function<void()> willClose_;
    WindowLevel level_ = WindowLevel::normal;
    bool visible_ = false;
    Rect frame_{0, 0, 428, 500};
};

}  // namespace orbel
