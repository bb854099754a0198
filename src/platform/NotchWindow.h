#pragma once

#include "notch/NotchBarActions.h"
#include "notch/NotchBarViewModel.h"
#include "platform/Geometry.h"
#include "platform/Observable.h"

#include <memory>
#include <optional>
#include <string>

namespace orbel {

// The island's canvas: a fixed transparent window hanging from the top centre of a screen, above normal windows
// and the HUD, on every workspace, never in the task bar, shown without taking focus. Only its active rectangle
// takes the pointer; everything else lets clicks through to the windows beneath. Frames are global coordinates.
class NotchWindow {
public:
    virtual ~NotchWindow() = default;

    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Shows the window in front without activating the application.
    virtual void orderFrontRegardless() = 0;
    // Gives the window keyboard focus and brings it in front; `activateApplication` also brings the application
    // forward ahead of the others.
    virtual void makeKeyAndOrderFront(bool activateApplication) = 0;

    // The rectangle that takes the pointer, in window coordinates (origin bottom-left, y up).
    virtual void setActiveRect(const Rect& rect) = 0;

    // Shows the island as the model says; `animation` is the spring of the change that caused it, when it was made
    // in one, and the island's geometry and content follow it with that spring.
    virtual void render(const NotchBarViewModel& model, std::optional<Spring> animation) = 0;

    // The player's web view: made when the player appears (autoplay allowed, no background, corner radius 13),
    // loading an HTML page of our own with the given base address, or none. The page frames `frameAddress`;
    // when that cannot be loaded, `actions.onPlayerLoadFailed` says so with the address.
    virtual void loadPlayerPage(const std::string& html, const std::optional<std::string>& baseURL,
                                const std::string& frameAddress) = 0;
    // The player is gone: its web view is discarded.
    virtual void discardPlayer() = 0;

    // Installed by the controller before the first render; the views report every user action through them.
    NotchBarActions actions;
};

// Makes the island's window; the application makes one for its whole run.
class NotchWindows {
public:
    virtual ~NotchWindows() = default;
    virtual std::unique_ptr<NotchWindow> create() = 0;
};

}  // namespace orbel
