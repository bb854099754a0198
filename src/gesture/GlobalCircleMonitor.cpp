/*
 * Records the pointer's path while Option is held or a manual gesture runs, and passes a detected
 * loop with its screen to onLoopCompleted. Monitored events go to handleMonitoredEvent, while the
 * key tap and the hot keys both end in scheduleHotKeyAction, which defers the shortcut to the main
 * loop. armed_, startPoint_, points_ and activeScreen_ carry one gesture from arm or
 * beginManualGesture through sample to finishGesture or cancelGesture. A shared_ptr must own the
 * monitor before startMonitoring is called, because the callbacks reach it through weak_from_this
 * and do nothing when that is empty.
 */
#include "gesture/GlobalCircleMonitor.h"

namespace orbel {

namespace {

using Entry = GlobalCircleMonitor::HotKeyEntry;

// The arrow entry of the hot-key table for a key code, or null for any other key.
const Entry* arrowEntry(int keyCode, bool shift) {
    // Key code and modifiers must both match, so an arrow with Shift is looked up as an entry of
    // its own.
    const std::uint32_t modifiers = shift ? GlobalCircleMonitor::kShiftCommand : HotKeyModifier::command;
    for (const Entry& entry : GlobalCircleMonitor::kArrowHotKeys) {
        if (entry.keyCode == keyCode && entry.modifiers == modifiers) return &entry;
    }
    return nullptr;
}

const Entry* entryWithId(std::uint32_t id) {
    if (id == GlobalCircleMonitor::kToggleHotKey.id) return &GlobalCircleMonitor::kToggleHotKey;
    for (const Entry& entry : GlobalCircleMonitor::kArrowHotKeys) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The shortcut combination: Command held, neither Control nor Option (Shift free).
bool isCommandShortcut(ModifierFlags flags) {
    return (flags & Modifier::command) && !(flags & (Modifier::control | Modifier::option));
}

}  // namespace

GlobalCircleMonitor::GlobalCircleMonitor(Roles roles) : roles_(roles) {}

// The roles outlive the monitor; leave no monitor, tap or grab of the desktop behind.
GlobalCircleMonitor::~GlobalCircleMonitor() { stopMonitoring(); }

void GlobalCircleMonitor::startMonitoring() {
    // Makes a repeated start replace the earlier monitors, tap and hot keys instead of doubling
    // them. It also cancels a running gesture and clears arrowsActive.
    stopMonitoring();
    std::weak_ptr<GlobalCircleMonitor> weak = weak_from_this();
    MainLoop& mainLoop = roles_.mainLoop;
    auto global = roles_.eventMonitors.addGlobalMonitor(kMonitoredEvents, [weak, &mainLoop](const InputEvent& event) {
        // The event is captured by value, as the task runs after the callback has returned.
        mainLoop.post([weak, event] {
            if (auto self = weak.lock()) self->handleMonitoredEvent(event);
        });
    });
    if (global) globalMonitors_.push_back(*global);
    // Handled at once rather than posted, because the callback has to return whether the event was
    // used.
    auto local = roles_.eventMonitors.addLocalMonitor(kMonitoredEvents, [weak](const InputEvent& event) {
        auto self = weak.lock();
        return self && self->handleMonitoredEvent(event);
    });
    if (local) localMonitors_.push_back(*local);
    installKeyTap();
    installHotKeys();
}

void GlobalCircleMonitor::stopMonitoring() {
    for (MonitorToken token : globalMonitors_) roles_.eventMonitors.removeMonitor(token);
    for (MonitorToken token : localMonitors_) roles_.eventMonitors.removeMonitor(token);
    globalMonitors_.clear();
    localMonitors_.clear();
    removeKeyTap();
    unregisterArrowHotKeys();
    arrowsActive = false;
    if (toggleHotKeyRef_) roles_.hotKeys.unregisterHotKey(*toggleHotKeyRef_);
    toggleHotKeyRef_.reset();
    if (hotKeyHandlerRef_) roles_.hotKeys.removeHandler(*hotKeyHandlerRef_);
    hotKeyHandlerRef_.reset();
    cancelGesture();
}

// activeScreen_ is left as it is, since arm and beginManualGesture set it anew. The trail window
// is hidden but kept for the next gesture.
void GlobalCircleMonitor::cancelGesture() {
    armed_ = false;
    manualMode_ = false;
    startPoint_.reset();
    points_.clear();
    if (trailWindow) trailWindow->hide();
}

void GlobalCircleMonitor::beginManualGesture() {
    cancelGesture();
    armed_ = true;
    manualMode_ = true;
    const Point p = roles_.screens.pointerLocation();
    activeScreen_ = screenContaining(p);
    startPoint_ = p;
    // The path starts with the pointer's position, so sample skips the start threshold and applies
    // just the spacing between points.
    points_ = {p};
}

void GlobalCircleMonitor::finishGesture() {
    const std::vector<Point> path = std::move(points_);
    std::optional<Screen> screen = activeScreen_;
    // Falls back from the gesture's screen to the one under the last point, or under the pointer
    // when the path is empty, and then to the main screen.
    if (!screen) screen = screenContaining(path.empty() ? roles_.screens.pointerLocation() : path.back());
    if (!screen) screen = roles_.screens.mainScreen();

    // The gesture is reset before onLoopCompleted runs, so a new gesture begun in that callback is
    // not wiped afterwards.
    armed_ = false;
    manualMode_ = false;
    startPoint_.reset();
    points_.clear();

    std::optional<DetectedLoop> loop;
    // No loop is looked for without a screen, so the code after the check below can rely on having
    // both.
    if (screen) loop = detectLoop(path);
    if (!loop) {
        if (trailWindow) trailWindow->hide();
        return;
    }
    showTrail(*screen, path, loop->points, true);
    if (onLoopCompleted) onLoopCompleted(*loop, *screen);
}

std::optional<Screen> GlobalCircleMonitor::screenContaining(Point p) const {
    for (const Screen& screen : roles_.screens.screens()) {
        if (screen.frame.contains(p)) return screen;
    }
    // A point outside all screens counts as being on the main one, which may itself be absent.
    return roles_.screens.mainScreen();
}

// Returns whether the event was used. The shortcuts come before the `enabled` check and so work
// while gestures are switched off.
bool GlobalCircleMonitor::handleMonitoredEvent(const InputEvent& event) {
    // Without the hot-key handler the shortcuts still work wherever the monitors see the keys.
    if (event.type == EventType::keyDown && !hotKeyHandlerRef_ && isCommandShortcut(event.modifierFlags)) {
        const bool shift = event.modifierFlags & Modifier::shift;
        if (const Entry* arrow = arrowEntry(event.keyCode, shift)) {
            // If the callback is unset or declines, the key goes on to the gesture rules below,
            // where it can cancel a gesture like another key.
            if (onNudgeOverlay && onNudgeOverlay(arrow->toEdge, arrow->dx, arrow->dy)) return true;
        } else if (event.keyCode == KeyCode::backslash && !shift) {
            if (onToggleOverlay) onToggleOverlay();
            return true;
        }
    }
    // A manual gesture runs to its end even while `enabled` is false.
    if (!enabled && !manualMode_) return false;

    switch (event.type) {
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
            // Either button completes a manual gesture, whereas a click during an Option gesture
            // cancels it.
            if (manualMode_) {
                finishGesture();
                return true;
            }
            cancelRule();
            return false;
        case EventType::mouseMoved:
            if (armed_) sample();
            return false;
        case EventType::keyDown:
            if (manualMode_ && (event.keyCode == KeyCode::returnKey || event.keyCode == KeyCode::space)) {
                finishGesture();
                return true;
            }
            cancelRule();
            return false;
        case EventType::flagsChanged:
            // armed_ is set in manual mode too, so without this check a modifier change lacking
            // Option would finish the gesture.
            if (manualMode_) return false;
            // The masked flags must equal Option exactly. Adding another modifier covered by the
            // mask therefore finishes the gesture just as releasing Option does.
            if ((event.modifierFlags & kOptionTestMask) == Modifier::option) {
                if (!armed_) arm();
            } else if (armed_) {
                finishGesture();
            }
            return false;
    }
    return false;
}

void GlobalCircleMonitor::cancelRule() {
    // After a finished gesture both are clear, so a later click or key leaves the completed loop
    // on screen.
    if (armed_ || !points_.empty()) cancelGesture();
}

void GlobalCircleMonitor::arm() {
    armed_ = true;
    const Point p = roles_.screens.pointerLocation();
    startPoint_ = p;
    // The path stays empty until sample sees the pointer move far enough, so merely pressing
    // Option shows no trail.
    points_.clear();
    activeScreen_ = screenContaining(p);
}

void GlobalCircleMonitor::sample() {
    const Point p = roles_.screens.pointerLocation();
    if (points_.empty()) {
        const Point start = startPoint_.value_or(p);
        // Small movements are ignored, but the starting point is kept, so the path later begins
        // where Option was pressed.
        if (distance(start, p) < kStartThreshold) return;
        activeScreen_ = screenContaining(p);
        points_ = {start, p};
    } else if (distance(points_.back(), p) >= kSampleSpacing) {
        points_.push_back(p);
    }
    // A manual gesture holds a single point until the pointer has moved by the sample spacing.
    if (points_.size() < 2) return;
    std::optional<Screen> screen = activeScreen_ ? activeScreen_ : roles_.screens.mainScreen();
    if (!screen) return;
    showTrail(*screen, points_, std::nullopt, false);
}

void GlobalCircleMonitor::showTrail(const Screen& screen, const std::vector<Point>& points,
                                    const std::optional<std::vector<Point>>& loopPoints, bool finalized) {
    if (!trailWindow) trailWindow = std::make_unique<CircleTrailWindow>(roles_.trailSurfaces, screen);
    trailWindow->show(screen, points, loopPoints, finalized);
}

void GlobalCircleMonitor::installKeyTap() {
    removeKeyTap();
    std::weak_ptr<GlobalCircleMonitor> weak = weak_from_this();
    auto port = roles_.keyboardEventTap.createKeyDownTap([weak](const TapEvent& event) {
        auto self = weak.lock();
        return self ? self->handleKeyTapEvent(event) : TapAnswer::pass;
    });
    // Without a tap the hot keys and the monitors still provide the shortcuts.
    if (!port) return;
    keyTapPort_ = port;
    keyTapRunLoopSource_ = roles_.keyboardEventTap.addToMainLoop(*port);
    roles_.keyboardEventTap.setEnabled(*port, true);
}

// The tap is disabled and its source taken off the main loop before the port is released. Each
// step tolerates a missing part, so repeated calls do no harm.
void GlobalCircleMonitor::removeKeyTap() {
    if (keyTapPort_) roles_.keyboardEventTap.setEnabled(*keyTapPort_, false);
    if (keyTapRunLoopSource_) roles_.keyboardEventTap.removeFromMainLoop(*keyTapRunLoopSource_);
    if (keyTapPort_) roles_.keyboardEventTap.release(*keyTapPort_);
    keyTapRunLoopSource_.reset();
    keyTapPort_.reset();
}

TapAnswer GlobalCircleMonitor::handleKeyTapEvent(const TapEvent& event) {
    // The system switches off a tap that answers too slowly, and it would stay off unless enabled
    // again here.
    if (event.type == TapEventType::disabledByTimeout || event.type == TapEventType::disabledByUserInput) {
        if (keyTapPort_) roles_.keyboardEventTap.setEnabled(*keyTapPort_, true);
        return TapAnswer::pass;
    }
    if (event.type != TapEventType::keyDown || !isCommandShortcut(event.flags)) return TapAnswer::pass;
    const bool shift = event.flags & Modifier::shift;
    if (event.keyCode == KeyCode::backslash && !shift) {
        // The action is posted rather than run here, which keeps the tap's answer quick.
        scheduleHotKeyAction(kToggleHotKey);
        return TapAnswer::swallow;
    }
    // While the arrows are inactive, Command with an arrow passes through to whichever application
    // has the focus. The toggle above does not depend on this.
    if (!arrowsActive) return TapAnswer::pass;
    const Entry* arrow = arrowEntry(event.keyCode, shift);
    if (!arrow) return TapAnswer::pass;
    scheduleHotKeyAction(*arrow);
    return TapAnswer::swallow;
}

void GlobalCircleMonitor::installHotKeys() {
    std::weak_ptr<GlobalCircleMonitor> weak = weak_from_this();
    // If no handler can be installed, hotKeyHandlerRef_ stays empty and handleMonitoredEvent takes
    // over the shortcuts.
    hotKeyHandlerRef_ = roles_.hotKeys.installHandler([weak](const HotKeyPress& press) {
        auto self = weak.lock();
        return self ? self->handleHotKey(press) : HotKeyAnswer::notHandled;
    });
    toggleHotKeyRef_ = registerHotKey(kToggleHotKey);
}

void GlobalCircleMonitor::registerArrowHotKeys() {
    unregisterArrowHotKeys();
    for (const Entry& entry : kArrowHotKeys) {
        // An entry that cannot be registered is skipped and the others still take effect.
        if (auto ref = registerHotKey(entry)) arrowHotKeyRefs_.push_back(*ref);
    }
}

void GlobalCircleMonitor::unregisterArrowHotKeys() {
    for (HotKeyRef ref : arrowHotKeyRefs_) roles_.hotKeys.unregisterHotKey(ref);
    arrowHotKeyRefs_.clear();
}

std::optional<HotKeyRef> GlobalCircleMonitor::registerHotKey(const HotKeyEntry& entry) {
    return roles_.hotKeys.registerHotKey(entry.keyCode, entry.modifiers, HotKeyId{kHotKeySignature, entry.id});
}

HotKeyAnswer GlobalCircleMonitor::handleHotKey(const HotKeyPress& press) {
    // Presses with another signature, or with no ID, are left for other handlers.
    if (!press.id || press.id->signature != kHotKeySignature) return HotKeyAnswer::notHandled;
    // An unknown ID under this signature does nothing, yet is still answered as handled.
    if (const Entry* entry = entryWithId(press.id->id)) scheduleHotKeyAction(*entry);
    return HotKeyAnswer::handled;
}

void GlobalCircleMonitor::scheduleHotKeyAction(const HotKeyEntry& entry) {
    std::weak_ptr<GlobalCircleMonitor> weak = weak_from_this();
    // The entry is copied into the task, and the monitor may be gone by the time it runs. The
    // answer of onNudgeOverlay is not used here, as the key has already been dealt with.
    roles_.mainLoop.post([weak, entry] {
        auto self = weak.lock();
        if (!self) return;
        if (entry.id == kToggleHotKeyId) {
            if (self->onToggleOverlay) self->onToggleOverlay();
        } else if (self->onNudgeOverlay) {
            self->onNudgeOverlay(entry.toEdge, entry.dx, entry.dy);
        }
    });
}

}  // namespace orbel
