#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <functional>
#include <optional>

namespace orbel {

class OnboardingViews;
class OnboardingViewActions;

// How high a window floats among the desktop's windows, by the raw values of the other desktop.
enum class WindowLevel {
    normal = 0,
    floating = 3,
};

// The onboarding window: a 428 × 500 titled, closable panel with its content drawn edge to edge. It starts hidden.
// Its views observe the model through `views`, render what `views` computes (onboarding/OnboardingViews.h) and
// report the user's actions to `actions`; they hold no state that the core reads.
class OnboardingWindow {
public:
    virtual ~OnboardingWindow() = default;

    // Called once, before the window is first shown; both outlive the window's use of them.
    virtual void bind(OnboardingViews& views, OnboardingViewActions& actions) = 0;
    // Runs when the user closes the window with its title-bar button, before it goes.
    virtual void setWillClose(std::function<void()> handler) = 0;

    virtual void setLevel(WindowLevel level) = 0;
    virtual WindowLevel level() const = 0;
    // Centres the window on its screen (the main screen when it is on none).
    virtual void center() = 0;
    // Activates the application ignoring other applications, orders the window to the front regardless of
    // activation and makes it the key window.
    virtual void activateAndMakeKey() = 0;
    // Hides the window; it can be shown again.
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;

    // The window's frame in global coordinates.
    virtual Rect frame() const = 0;
    // Moves the window to `frame` over `seconds` with ease-out timing.
    virtual void animateFrame(Rect frame, double seconds) = 0;
    // The screen the window is on; none when it is on no screen.
    virtual std::optional<Screen> screen() const = 0;
};

}  // namespace orbel
