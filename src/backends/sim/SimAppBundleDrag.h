#pragma once

#include "platform/AppBundleDrag.h"

#include <vector>

namespace orbel {

// Records the cursor stack and the drags begun; the test ends each drag with or without an accepted drop.
class SimAppBundleDrag final : public AppBundleDrag {
public:
    void pushCursor(DragCursor cursor) override { cursors.push_back(cursor); }
    void popCursor() override {
        ++pops;
        if (!cursors.empty()) cursors.pop_back();
    }
    void beginFileDrag(Point pointer, std::function<void(bool accepted)> ended) override {
        drags.push_back({pointer, std::move(ended)});
    }

    // Ends the latest drag.
    void endDrag(bool accepted) {
        auto ended = std::move(drags.back().ended);
        drags.back().ended = nullptr;
        if (ended) ended(accepted);
    }

    struct Drag {
        Point pointer;
        std::function<void(bool)> ended;
    };
    std::vector<DragCursor> cursors;  // pushed and not yet popped
    int pops = 0;
    std::vector<Drag> drags;
};

}  // namespace orbel
