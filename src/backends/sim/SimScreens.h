#pragma once

#include "platform/Screens.h"

#include <memory>
#include <utility>

namespace orbel {

// Scripted displays and pointer.
class SimScreens final : public Screens {
public:
    std::vector<Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    Point pointerLocation() const override { return pointer_; }
    Observation observeChanges(std::function<void()> handler) override;

    void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
    // Index into the screen list of the display that holds the focused window; out of range means the primary.
    void setMainScreenIndex(std::size_t index) { mainIndex_ = index; }
    void movePointer(Point p) { pointer_ = p; }
    // Tells the observers that the displays changed, as the platform does on the main loop.
    void announceChange();

    // A display with the given frame, a 25-point menu bar at its top and no camera housing.
    static Screen makeScreen(int displayNumber, Rect frame, double scale = 1);

private:
    std::vector<Screen> screens_;
    std::size_t mainIndex_ = 0;
    Point pointer_;
    std::shared_ptr<std::vector<std::pair<int, std::function<void()>>>> observers_ =
        std::make_shared<std::vector<std::pair<int, std::function<void()>>>>();
    int nextObserver_ = 0;
};

}  // namespace orbel
