#pragma once

#include "gesture/CircleTrailWindow.h"
#include "gesture/LoopDetector.h"
#include "platform/EventMonitors.h"
#include "platform/HotKeys.h"
#include "platform/KeyboardEventTap.h"
#include "platform/MainLoop.h"
#include "platform/Screens.h"
#include "platform/TrailSurface.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// Watches pointer and keyboard system-wide: holding Option alone while moving the pointer draws a trail, and
// releasing Option looks for a loop in it. Also the manual gesture, and the shortcuts that toggle and move the HUD.
// Create it with std::make_shared: the platform's callbacks hold it weakly.
class GlobalCircleMonitor : public std::enable_shared_from_this<GlobalCircleMonitor> {
public:
    struct Roles {
        MainLoop& mainLoop;
        Screens& screens;
        EventMonitors& eventMonitors;
        HotKeys& hotKeys;
        KeyboardEventTap& keyboardEventTap;
        TrailSurfaces& trailSurfaces;
    };

    static constexpr EventMask kMonitoredEvents = maskFor(EventType::leftMouseDown) |
                                                  maskFor(EventType::rightMouseDown) | maskFor(EventType::mouseMoved) |
                                                  maskFor(EventType::keyDown) | maskFor(EventType::flagsChanged);
    static constexpr double kStartThreshold = 14;
    static constexpr double kSampleSpacing = 3;
    static constexpr ModifierFlags kOptionTestMask =
        Modifier::shift | Modifier::control | Modifier::option | Modifier::command;
    static constexpr std::uint32_t kHotKeySignature = fourCharCode("ORBL");

    struct HotKeyEntry {
        std::uint32_t id;
        int keyCode;
        std::uint32_t modifiers;
        bool toEdge;  // the nudge's arguments; the toggle has none
        double dx;
        double dy;
    };
    static constexpr std::uint32_t kToggleHotKeyId = 100;
    static constexpr HotKeyEntry kToggleHotKey{
        kToggleHotKeyId, KeyCode::backslash, HotKeyModifier::command, false, 0, 0};
    static constexpr std::uint32_t kShiftCommand = HotKeyModifier::command | HotKeyModifier::shift;
    static constexpr std::array<HotKeyEntry, 8> kArrowHotKeys{{
        {1, KeyCode::leftArrow, HotKeyModifier::command, false, -1, 0},
        {2, KeyCode::rightArrow, HotKeyModifier::command, false, +1, 0},
        {3, KeyCode::downArrow, HotKeyModifier::command, false, 0, -1},
        {4, KeyCode::upArrow, HotKeyModifier::command, false, 0, +1},
        {11, KeyCode::leftArrow, kShiftCommand, true, -1, 0},
        {12, KeyCode::rightArrow, kShiftCommand, true, +1, 0},
        {13, KeyCode::downArrow, kShiftCommand, true, 0, -1},
        {14, KeyCode::upArrow, kShiftCommand, true, 0, +1},
    }};

    explicit GlobalCircleMonitor(Roles roles);
    ~GlobalCircleMonitor();
    GlobalCircleMonitor(const GlobalCircleMonitor&) = delete;
    GlobalCircleMonitor& operator=(const GlobalCircleMonitor&) = delete;

    bool enabled = true;
    std::function<void(const DetectedLoop&, const Screen&)> onLoopCompleted;
    std::function<bool(bool toEdge, double dx, double dy)> onNudgeOverlay;
    std::function<void()> onToggleOverlay;
    std::unique_ptr<CircleTrailWindow> trailWindow;  // created on first use, then reused
    bool arrowsActive = false;                       // ⌘-arrows move the HUD (while it is visible)

    void startMonitoring();
    void stopMonitoring();
    void cancelGesture();
    void beginManualGesture();
    void finishGesture();
    void installKeyTap();
    void removeKeyTap();
    void installHotKeys();
    void registerArrowHotKeys();
    void unregisterArrowHotKeys();
    std::optional<Screen> screenContaining(Point p) const;

    // What the monitors run for each event; answers whether the event is consumed.
    bool handleMonitoredEvent(const InputEvent& event);
    TapAnswer handleKeyTapEvent(const TapEvent& event);
    HotKeyAnswer handleHotKey(const HotKeyPress& press);

    bool armed() const { return armed_; }
    bool manualMode() const { return manualMode_; }
    const std::optional<Point>& startPoint() const { return startPoint_; }
    const std::vector<Point>& points() const { return points_; }
    const std::optional<Screen>& activeScreen() const { return activeScreen_; }
    const std::optional<KeyTapPort>& keyTapPort() const { return keyTapPort_; }
    const std::optional<HotKeyHandlerRef>& hotKeyHandlerRef() const { return hotKeyHandlerRef_; }

private:
    void cancelRule();
    void arm();
    void sample();
    void showTrail(const Screen& screen, const std::vector<Point>& points,
                   const std::optional<std::vector<Point>>& loopPoints, bool finalized);
    // Runs the entry's action later on the main loop, if the monitor still exists then.
    void scheduleHotKeyAction(const HotKeyEntry& entry);
    std::optional<HotKeyRef> registerHotKey(const HotKeyEntry& entry);

    Roles roles_;
    std::vector<MonitorToken> globalMonitors_;
    std::vector<MonitorToken> localMonitors_;
    std::optional<HotKeyHandlerRef> hotKeyHandlerRef_;
    std::optional<HotKeyRef> toggleHotKeyRef_;
    std::vector<HotKeyRef> arrowHotKeyRefs_;
    std::optional<KeyTapPort> keyTapPort_;
    std::optional<KeyTapSource> keyTapRunLoopSource_;
    bool armed_ = false;
    bool manualMode_ = false;
    std::optional<Point> startPoint_;
    std::vector<Point> points_;
    std::optional<Screen> activeScreen_;
};

}  // namespace orbel
