#pragma once

#include "platform/AppBundleDrag.h"
#include "platform/Geometry.h"
#include "platform/Haptics.h"

#include <functional>
#include <memory>
#include <optional>

namespace orbel {

// The rules of the icon tile that drags the application into a settings list: a press becomes one drag once the
// pointer has moved 3 points, the cursor is pushed once per press and popped once, and the callbacks report the
// drag's start, end and accepted drop in that order. The backend feeds it the pointer in view coordinates.
class NativeAppBundleDragView : public std::enable_shared_from_this<NativeAppBundleDragView> {
public:
    static constexpr double kDragThreshold = 3;

    static std::shared_ptr<NativeAppBundleDragView> create(AppBundleDrag& drag, Haptics& haptics);

    std::function<void(bool dragging)> onDragStateChanged;
    std::function<void()> onDragCompleted;
    // Where the pointer went down; none without a press, and once the press has become a drag.
    std::optional<Point> dragStartPoint;

    void mouseDown(Point location);
    void mouseDragged(Point location);
    void mouseUp();

private:
    struct Token {};

public:
    NativeAppBundleDragView(Token, AppBundleDrag& drag, Haptics& haptics) : drag_(drag), haptics_(haptics) {}

private:
    void draggingEnded(bool accepted);

    AppBundleDrag& drag_;
    Haptics& haptics_;
};

}  // namespace orbel
