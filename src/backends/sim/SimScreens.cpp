/*
 * Answers display questions from values the test set, and keeps change observers as numbered
 * handlers in a shared list.
 */
#include "backends/sim/SimScreens.h"

namespace orbel {

std::optional<Screen> SimScreens::mainScreen() const {
    if (screens_.empty()) return std::nullopt;
    return mainIndex_ < screens_.size() ? screens_[mainIndex_] : screens_.front();
}

Observation SimScreens::observeChanges(std::function<void()> handler) {
    const int id = nextObserver_++;
    observers_->emplace_back(id, std::move(handler));
    // Held weakly, so cancelling an observation after this object is gone does nothing.
    std::weak_ptr<std::vector<std::pair<int, std::function<void()>>>> list = observers_;
    return Observation([list, id] {
        if (const auto entries = list.lock()) std::erase_if(*entries, [id](const auto& e) { return e.first == id; });
    });
}

void SimScreens::announceChange() {
    // Handlers may add or remove observers while this copy is walked; one removed midway is still
    // called this round.
    const auto handlers = *observers_;
    for (const auto& entry : handlers) entry.second();
}

Screen SimScreens::makeScreen(int displayNumber, Rect frame, double scale) {
    constexpr double kMenuBar = 25;
    return Screen{displayNumber, frame, Rect{frame.x, frame.y, frame.width, frame.height - kMenuBar}, scale, 0};
}

}  // namespace orbel
