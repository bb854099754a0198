/*
 * Turns pointer events into at most one file drag per press. The optional dragStartPoint carries
 * the state: a press sets it, and release or drag start clears it and pops the cursor, so later
 * events of that press return early.
 */
#include "onboarding/NativeAppBundleDragView.h"

namespace orbel {

std::shared_ptr<NativeAppBundleDragView> NativeAppBundleDragView::create(AppBundleDrag& drag, Haptics& haptics) {
    return std::make_shared<NativeAppBundleDragView>(Token{}, drag, haptics);
}

void NativeAppBundleDragView::mouseDown(Point location) {
    dragStartPoint = location;
    drag_.pushCursor(DragCursor::closedHand);
}

// Once the press has become a drag its cursor is already popped; a release the drag lets through pops nothing.
void NativeAppBundleDragView::mouseUp() {
    if (!dragStartPoint) return;
    dragStartPoint.reset();
    drag_.popCursor();
}

void NativeAppBundleDragView::mouseDragged(Point location) {
    if (!dragStartPoint) return;
    if (distance(location, *dragStartPoint) < kDragThreshold) return;
    // Cleared before the callbacks and the drag start, so the press is already spent when they
    // run.
    dragStartPoint.reset();
    drag_.popCursor();
    haptics_.perform(HapticPattern::alignment);
    if (onDragStateChanged) onDragStateChanged(true);
    // The weak pointer keeps a pending drag from owning the view; an end reported after its
    // destruction is dropped.
    drag_.beginFileDrag(location, [weak = weak_from_this()](bool accepted) {
        if (auto self = weak.lock()) self->draggingEnded(accepted);
    });
}

void NativeAppBundleDragView::draggingEnded(bool accepted) {
    if (onDragStateChanged) onDragStateChanged(false);
    if (!accepted) return;
    haptics_.perform(HapticPattern::levelChange);
    if (onDragCompleted) onDragCompleted();
}

}  // namespace orbel
