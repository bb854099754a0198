#pragma once

#include "notch/ClickThroughNotchHostingView.h"
#include "notch/NotchBarActions.h"
#include "notch/NotchPanelState.h"
#include "notch/NotchYouTubePlayer.h"
#include "platform/EventMonitors.h"
#include "platform/Haptics.h"
#include "platform/MainLoop.h"
#include "platform/NotchWindow.h"
#include "platform/Observable.h"
#include "platform/PlatformTerms.h"
#include "platform/Screens.h"
#include "platform/UnicodeText.h"
#include "service/SignInFlow.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbel {

// Owns the island: its state, its window at the top centre of the notch screen, and the pointer monitors that
// open it on hover and close it when the pointer leaves or a click lands outside. Every action of the island's
// views becomes state changes, a haptic tap and calls of the callbacks below, which the application controller
// installs.
class NotchPanelController final : public std::enable_shared_from_this<NotchPanelController> {
public:
    struct Roles {
        MainLoop& mainLoop;
        Screens& screens;
        EventMonitors& eventMonitors;
        Haptics& haptics;
        const PlatformTerms& terms;
        const UnicodeText& unicode;
        // The sign-in flows shared with the onboarding window; the profile pane runs them with its own column.
        SignInFlow& signIn;
    };

    static constexpr Size kCanvasSize{604, 540};
    static constexpr double kCollapseDelay = 0.34;

    static constexpr Spring kExpandSpring{0.34, 0.8};
    static constexpr Spring kCollapseSpring{0.3, 0.86};
    static constexpr Spring kHoverSpring{0.24, 0.78};
    static constexpr Spring kPlaySpring{0.36, 0.82};
    static constexpr Spring kStopSpring{0.34, 0.82};
    static constexpr Spring kDeleteSpring{0.3, 0.84};
    static constexpr Spring kFilterSpring{0.32, 0.82};
    static constexpr Spring kClearSpring{0.32, 0.84};
    static constexpr Spring kProfileSpring{0.34, 0.82};

    // Builds the state, the window and its views, shows the collapsed island and installs the monitors.
    static std::shared_ptr<NotchPanelController> create(Roles roles, std::unique_ptr<NotchWindow> window,
                                                        NotchPlayerOrigins playerOrigins);
    ~NotchPanelController();
    NotchPanelController(const NotchPanelController&) = delete;
    NotchPanelController& operator=(const NotchPanelController&) = delete;

    NotchPanelState state;

    std::function<void()> onToggleOverlay;
    std::function<void(bool on)> onToggleCircling;
    std::function<void(const NotchRagClip&)> onToggleSaveClip;
    std::function<void(const NotchRagClip&)> onDeleteClip;
    std::function<void()> onClearClips;
    std::function<void()> onWillExpand;
    std::function<void()> onOpenAccessibility;
    std::function<void()> onOpenScreenRecording;
    std::function<void()> onOpenAccount;  // the setup guide window
    std::function<void()> onAuthChanged;
    std::function<void()> onRefreshAccount;
    std::function<void()> onEditServer;
    std::function<void()> onQuit;

    const Size canvasSize = kCanvasSize;
    // Opened by a click, a play, a step or the profile button: leaving does not collapse it.
    bool pinnedOpen = false;

    // Stores the list, then keeps the tab on one that can show it. Callers wrap it in the list animation.
    // Keeps the first kMaxKeptClips in list order (the library's most recently touched); the rest stay with the
    // service.
    static constexpr std::size_t kMaxKeptClips = 500;
    void setRecentClips(std::vector<NotchRagClip> clips);
    void positionPanel();
    void expandPanel();
    void collapsePanel(bool force);
    void scheduleCollapse();
    void playClip(const NotchRagClip& clip);
    void toggleProfile();
    void stepClip(int step);

    // The monitors' rules, for a pointer at `p` (global coordinates).
    void hoverRule(Point p);
    // The outside-click rule: whether a mouse-down at `p` collapses the island as it is now.
    bool clickClosesIsland(Point p) const;

    // The notch screen: the first with a camera housing, else the main screen, else the first.
    std::optional<Screen> notchScreen() const;
    // The island as it hangs from the top centre of the notch screen, in global coordinates.
    std::optional<Rect> islandRect() const;
    // The hover trigger area and the wider area that makes the collapsed pill widen.
    std::optional<Rect> triggerArea() const;
    std::optional<Rect> nearArea() const;

    NotchWindow& panel() { return *panel_; }
    ClickThroughNotchHostingView& hostingView() { return hostingView_; }
    const NotchBarActions& actions() const { return panel_->actions; }
    bool hasPendingCollapse() const { return collapseWorkItem_.isActive(); }

private:
    NotchPanelController(Roles roles, std::unique_ptr<NotchWindow> window, NotchPlayerOrigins playerOrigins);
    void install();
    NotchBarActions makeActions();
    void installMonitors();
    void collapseBody();
    void cancelPendingCollapse();
    void haptic(HapticPattern pattern);
    void stateChanged(const Change& change);
    void render();
    void showPlayer(NotchContent content);
    std::shared_ptr<SignInSurface> profileColumn();

    Roles roles_;
    std::unique_ptr<NotchWindow> panel_;
    ClickThroughNotchHostingView hostingView_{kCanvasSize};
    NotchPlayerOrigins playerOrigins_;
    std::optional<NotchYouTubePlayer> player_;
    std::string playerAddress_;  // what the player's page frames
    std::vector<MonitorToken> monitors_;
    TimerHandle collapseWorkItem_;
    Observation stateObservation_;
    Observation screenObservation_;
    bool renderPending_ = false;
    std::optional<Spring> pendingAnimation_;
    std::optional<Rect> activeRect_;
};

}  // namespace orbel
