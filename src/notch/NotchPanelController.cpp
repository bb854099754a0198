/*
 * Runs the island window from one observable state. View actions, pointer monitors and a timer
 * change the state; a burst of changes leads to one posted render, which builds the view model,
 * hands it to the window and keeps the player page and the active rectangle in step. pinnedOpen
 * decides whether moving the pointer away may collapse the island, and at most one collapse is
 * pending at a time. Callbacks reach the controller through weak pointers, so it has to be owned
 * by a shared_ptr before install runs.
 */
#include "notch/NotchPanelController.h"

#include "notch/ClipListRules.h"
#include "notch/NotchBarViewModel.h"
#include "notch/NotchProfileSignIn.h"
#include "service/CodeDigits.h"
#include "service/EmailField.h"

#include <algorithm>

namespace orbel {

namespace {

constexpr double kHalfCanvasWidth = NotchPanelController::kCanvasSize.width / 2;
constexpr double kTriggerWidthWithNotch = 316;
constexpr double kTriggerWidthWithoutNotch = 266;
constexpr double kTriggerMinimumHeight = 42;
constexpr double kTriggerBelowInset = 8;
constexpr double kTriggerAboveTop = 6;
constexpr double kNearGrowX = 36;
constexpr double kNearGrowY = 16;
constexpr double kHoverKeepMargin = 18;
constexpr double kOutsideClickMargin = 10;

// The margin is added on both sides: a width of 100 grown by 10 becomes 120, and the centre stays
// put.
Rect grown(const Rect& r, double dx, double dy) { return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy}; }

// The camera housing the island sits over; a desktop's top panel is no housing, so it leaves the inset at 0.
double topInsetOf(const Screen& screen) { return std::max(0.0, screen.safeAreaTopInset); }

// The edge the canvas hangs from: the screen's top with a camera housing inside the island, else the bottom of
// the desktop's top panel (the screen's top where there is none), so that the island never covers the panel.
double hangingEdgeOf(const Screen& screen) {
    // y grows upwards, so maxY is the top edge and anything that hangs from it has a smaller y.
    if (screen.safeAreaTopInset > 0) return screen.frame.maxY();
    // On a screen 1080 high with a top panel of 30, the visible frame ends at 1050 and the island
    // hangs from there.
    return std::min(screen.frame.maxY(), screen.visibleFrame.maxY());
}

}  // namespace

std::shared_ptr<NotchPanelController> NotchPanelController::create(Roles roles, std::unique_ptr<NotchWindow> window,
                                                                   NotchPlayerOrigins playerOrigins) {
    std::shared_ptr<NotchPanelController> controller(
        new NotchPanelController(roles, std::move(window), std::move(playerOrigins)));
    // Cannot move into the constructor: weak_from_this gives an empty pointer until a shared_ptr
    // owns the object, and every callback would then do nothing.
    controller->install();
    return controller;
}

NotchPanelController::NotchPanelController(Roles roles, std::unique_ptr<NotchWindow> window,
                                           NotchPlayerOrigins playerOrigins)
    : roles_(roles), panel_(std::move(window)), playerOrigins_(std::move(playerOrigins)) {}

NotchPanelController::~NotchPanelController() {
    collapseWorkItem_.cancel();
    // The monitors are registered outside this object, so they have to be given back by token;
    // their weak pointers only stop them from acting.
    for (const MonitorToken token : monitors_) roles_.eventMonitors.removeMonitor(token);
}

// The order matters: the actions and the island size are in place before the first render, and the
// window is drawn and positioned before it is brought to the front.
void NotchPanelController::install() {
    panel_->setFrame(Rect{0, 0, canvasSize.width, canvasSize.height});
    panel_->actions = makeActions();
    const std::weak_ptr<NotchPanelController> weak = weak_from_this();
    // Asked for whenever the active rectangle is worked out, so it follows the state without being
    // pushed.
    hostingView_.activeIslandSize = [weak] {
        const auto self = weak.lock();
        return self ? islandSize(self->state) : ClickThroughNotchHostingView::kDefaultIslandSize;
    };
    stateObservation_ = state.observe([weak](const Change& change) {
        if (const auto self = weak.lock()) self->stateChanged(change);
    });
    // Drawn directly, not posted, so the window has content before it appears. positionPanel may
    // then change notchInset, which posts another render.
    render();
    positionPanel();
    panel_->orderFrontRegardless();
    installMonitors();
    screenObservation_ = roles_.screens.observeChanges([weak] {
        if (const auto self = weak.lock()) self->positionPanel();
    });
}

NotchBarActions NotchPanelController::makeActions() {
    NotchBarActions a;
    const std::weak_ptr<NotchPanelController> weak = weak_from_this();
    // Runs `body` on the controller while it lives.
    const auto with = [weak](auto body) {
        // The arguments are passed on as lvalues, so a body that takes a clip by value gets its
        // own copy.
        return [weak, body](auto&&... args) {
            if (const auto self = weak.lock()) body(*self, args...);
        };
    };
    a.onExpandToggle = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::alignment);
        if (c.state.isExpanded) {
            c.collapsePanel(true);
            return;
        }
        // Pinned before it opens, so an island opened by this action stays open when the pointer
        // leaves it.
        c.pinnedOpen = true;
        c.expandPanel();
        c.panel_->makeKeyAndOrderFront(true);
    });
    a.onCollapsedIslandTap = with([](NotchPanelController& c) {
        if (!c.state.isExpanded) {
            c.panel_->actions.onExpandToggle();
            return;
        }
        c.haptic(HapticPattern::alignment);
        c.cancelPendingCollapse();
        // The island may have been opened by hovering alone; the tap pins it, and leaving it no
        // longer collapses it.
        c.pinnedOpen = true;
        c.panel_->makeKeyAndOrderFront(true);
    });
    a.onToggleOverlay = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        if (c.onToggleOverlay) c.onToggleOverlay();
    });
    a.onToggleCircling = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        const bool on = !c.state.circlingEnabled;
        // Set before the callback runs, so a callback that reads the state finds the same value as
        // its argument.
        c.state.circlingEnabled = on;
        if (c.onToggleCircling) c.onToggleCircling(on);
    });
    a.onPlayClip = with([](NotchPanelController& c, NotchRagClip clip) {
        c.haptic(HapticPattern::levelChange);
        c.playClip(clip);
    });
    a.onStopClip = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        c.state.withAnimation(kStopSpring, [&] { c.state.playingClip = std::nullopt; });
    });
    a.onReplayClip = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        // The clip stays the same on a replay; the raised nonce is what differs in the next call
        // of player_->update.
        c.state.playNonce = c.state.playNonce + 1;
    });
    a.onStepClip = with([](NotchPanelController& c, int step) {
        c.haptic(HapticPattern::generic);
        c.stepClip(step);
    });
    // Clips are copied first: the views may hand in one that lives in the state these actions replace.
    a.onToggleSaveClip = with([](NotchPanelController& c, NotchRagClip clip) {
        c.haptic(HapticPattern::generic);
        if (c.onToggleSaveClip) c.onToggleSaveClip(clip);
        // The playing clip is a copy apart from the list, so its star has to be flipped here as
        // well.
        if (auto playing = c.state.playingClip.get(); playing && playing->id == clip.id) {
            playing->saved = !playing->saved;
            c.state.playingClip = std::move(playing);
        }
    });
    a.onDeleteClip = with([](NotchPanelController& c, NotchRagClip clip) {
        c.haptic(HapticPattern::generic);
        c.state.withAnimation(kDeleteSpring, [&] {
            // The player closes in the same animation as the list change, and before the callback
            // removes the clip.
            if (const auto& playing = c.state.playingClip.get(); playing && playing->id == clip.id) {
                c.state.playingClip = std::nullopt;
            }
            if (c.onDeleteClip) c.onDeleteClip(clip);
        });
    });
    a.onFilterChanged = with([](NotchPanelController& c, NotchClipFilter filter) {
        // Choosing the selected tab again gives no feedback and starts no animation.
        if (filter == c.state.clipFilter) return;
        c.haptic(HapticPattern::alignment);
        c.state.withAnimation(kFilterSpring, [&] { c.state.clipFilter = filter; });
    });
    a.onClearClips = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        c.state.withAnimation(kClearSpring, [&] {
            if (c.onClearClips) c.onClearClips();
        });
    });
    a.onOpenAccessibility = with([](NotchPanelController& c) {
        if (c.onOpenAccessibility) c.onOpenAccessibility();
    });
    a.onOpenScreenRecording = with([](NotchPanelController& c) {
        if (c.onOpenScreenRecording) c.onOpenScreenRecording();
    });
    a.onOpenAccount = with([](NotchPanelController& c) { c.toggleProfile(); });
    a.onSendProfileCode = with([](NotchPanelController& c) { c.roles_.signIn.sendSignInCode(c.profileColumn()); });
    a.onVerifyProfileCode =
        with([](NotchPanelController& c) { c.roles_.signIn.verifySignInCode(c.profileColumn()); });
    a.onProfileRefresh = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        if (c.onRefreshAccount) c.onRefreshAccount();
    });
    a.onProfileSignOut = with([](NotchPanelController& c) { c.roles_.signIn.signOut(c.profileColumn()); });
    a.onOpenSetupGuide = with([](NotchPanelController& c) {
        c.haptic(HapticPattern::generic);
        c.collapsePanel(true);
        if (c.onOpenAccount) c.onOpenAccount();
    });
    a.onEditServer = with([](NotchPanelController& c) {
        if (c.onEditServer) c.onEditServer();
    });
    a.onQuit = with([](NotchPanelController& c) {
        if (c.onQuit) c.onQuit();
    });
    a.onSearchQueryChanged = with([](NotchPanelController& c, const std::string& text) { c.state.searchQuery = text; });
    a.onProfileEmailChanged =
        with([](NotchPanelController& c, const std::string& text) { c.state.profileEmailInput = EmailField::limited(text); });
    a.onProfileCodeChanged =
        with([](NotchPanelController& c, const std::string& text) { c.state.profileCodeInput = text; });
    // Only a failure of the page that shows now counts: a page replaced meanwhile may still report its own.
    a.onPlayerLoadFailed = with([](NotchPanelController& c, const std::string& address) {
        if (c.player_ && address == c.playerAddress_) c.state.playerUnreachable = address;
    });
    // The status line and the dev code stay; the e-mail stays in its field.
    a.onProfileBack = with([](NotchPanelController& c) {
        // Without a challenge, clickClosesIsland no longer holds the island open for the sign-in.
        c.state.profileChallengeId = std::nullopt;
        c.state.profileCodeInput = "";
        c.state.profileError = std::nullopt;
    });
    return a;
}

// Monitor handlers only hand the work to the main loop and let the event go on unchanged.
void NotchPanelController::installMonitors() {
    const std::weak_ptr<NotchPanelController> weak = weak_from_this();
    Screens& screens = roles_.screens;
    MainLoop& loop = roles_.mainLoop;
    const auto later = [weak, &screens, &loop](void (NotchPanelController::*rule)(Point)) {
        return [weak, &screens, &loop, rule] {
            // The position is read at the event itself; by the time the posted rule runs, the
            // pointer may be somewhere else.
            const Point p = screens.pointerLocation();
            loop.post([weak, rule, p] {
                if (const auto self = weak.lock()) ((*self).*rule)(p);
            });
        };
    };
    const EventMask moved = maskFor(EventType::mouseMoved);
    const EventMask down = maskFor(EventType::leftMouseDown) | maskFor(EventType::rightMouseDown);
    const auto hover = later(&NotchPanelController::hoverRule);
    // The click is judged against the island it landed on: its own action (Library, a step, a tab) may change
    // the island's size before the posted work runs, and a click inside must not become one outside.
    const auto click = [weak, &screens, &loop] {
        const auto self = weak.lock();
        if (!self || !self->clickClosesIsland(screens.pointerLocation())) return;
        loop.post([weak] {
            // Forced, so a click outside also closes a pinned island.
            if (const auto owner = weak.lock()) owner->collapsePanel(true);
        });
    };
    EventMonitors& monitors = roles_.eventMonitors;
    for (auto token : {monitors.addGlobalMonitor(moved, [hover](const InputEvent&) { hover(); }),
                       monitors.addLocalMonitor(moved,
                                                [hover](const InputEvent&) {
                                                    hover();
                                                    return false;
                                                }),
                       monitors.addGlobalMonitor(down, [click](const InputEvent&) { click(); }),
                       monitors.addLocalMonitor(down, [click](const InputEvent&) {
                           click();
                           return false;
                       })}) {
        // A monitor may give no token; only those received are kept for the destructor to remove.
        if (token) monitors_.push_back(*token);
    }
}

void NotchPanelController::setRecentClips(std::vector<NotchRagClip> clips) {
    if (clips.size() > kMaxKeptClips) clips.resize(kMaxKeptClips);
    // Worked out after the cut, so that only kept clips count, and before the move below, which
    // leaves `clips` without its contents.
    const NotchClipFilter filter = filterAfterReplacing(clips, state.clipFilter);
    state.recentClips = std::move(clips);
    if (filter != state.clipFilter) state.clipFilter = filter;
}

// The first screen with a camera housing wins, then the main screen, then the first in the list.
// The result is empty only when there is no screen at all, and the callers then leave the window
// and state alone.
std::optional<Screen> NotchPanelController::notchScreen() const {
    const auto screens = roles_.screens.screens();
    for (const Screen& screen : screens) {
        if (screen.safeAreaTopInset > 0) return screen;
    }
    if (auto main = roles_.screens.mainScreen()) return main;
    if (!screens.empty()) return screens.front();
    return std::nullopt;
}

void NotchPanelController::positionPanel() {
    const auto screen = notchScreen();
    if (!screen) return;
    const double top = topInsetOf(*screen);
    // This runs on every opening, play and screen change, so the inset and the frame are written
    // only when they differ.
    if (state.notchInset != top) state.notchInset = top;
    // The origin is the lower left corner: with the hanging edge at 900 and a canvas 540 high, y
    // is 360.
    const Rect target{screen->frame.midX() - kHalfCanvasWidth, hangingEdgeOf(*screen) - canvasSize.height,
                      canvasSize.width, canvasSize.height};
    if (panel_->frame() != target) panel_->setFrame(target);
}

void NotchPanelController::expandPanel() {
    // Comes before the early return, so that a call on an open island still stops a pending
    // collapse.
    cancelPendingCollapse();
    if (state.isExpanded) return;
    // The window is in place and in front before the spring starts; otherwise the island would
    // begin to grow at an old position.
    positionPanel();
    if (onWillExpand) onWillExpand();
    haptic(HapticPattern::alignment);
    panel_->orderFrontRegardless();
    state.withAnimation(kExpandSpring, [this] {
        state.isHoveringCollapsed = false;
        state.isExpanded = true;
    });
}

// Without force a pinned island stays open. Force drops the pin even when the island is already
// collapsed, so that a later hover opening starts unpinned.
void NotchPanelController::collapsePanel(bool force) {
    cancelPendingCollapse();
    if (force) pinnedOpen = false;
    if (!pinnedOpen && state.isExpanded) state.withAnimation(kCollapseSpring, [this] { collapseBody(); });
}

// Callers wrap this in withAnimation and deal with the pin themselves. Clearing the clip and the
// profile makes the next opening start without them, and the render that follows discards the
// player page.
void NotchPanelController::collapseBody() {
    state.playingClip = std::nullopt;
    state.showingProfile = false;
    state.isExpanded = false;
    state.isHoveringCollapsed = false;
}

// Every call starts the delay anew. hoverRule calls this for each move outside the island, so the
// time counts from the last such move.
void NotchPanelController::scheduleCollapse() {
    if (pinnedOpen) return;
    cancelPendingCollapse();
    const std::weak_ptr<NotchPanelController> weak = weak_from_this();
    collapseWorkItem_ = roles_.mainLoop.runAfter(kCollapseDelay, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // Drops the handle of the timer that has just fired, so that no spent timer counts as
        // pending.
        self->cancelPendingCollapse();
        // Looked at again because the pin or the state may have changed during the delay.
        if (!self->pinnedOpen && self->state.isExpanded) {
            self->state.withAnimation(kCollapseSpring, [&] { self->collapseBody(); });
        }
    });
}

void NotchPanelController::cancelPendingCollapse() {
    collapseWorkItem_.cancel();
    collapseWorkItem_ = TimerHandle{};
}

// Playing pins the island, so moving the pointer away does not end the clip. It also opens a
// collapsed island.
void NotchPanelController::playClip(const NotchRagClip& clip) {
    cancelPendingCollapse();
    positionPanel();
    pinnedOpen = true;
    panel_->orderFrontRegardless();
    state.withAnimation(kPlaySpring, [&] {
        state.playingClip = clip;
        // Raised even for the clip that is already playing, so that choosing it again is seen as a
        // new play.
        state.playNonce = state.playNonce + 1;
        state.isExpanded = true;
    });
}

void NotchPanelController::stepClip(int step) {
    const auto& playing = state.playingClip.get();
    if (!playing) return;
    // Steps through the clips of the chosen tab; when steppedClip finds no neighbour, the current
    // clip plays on.
    if (auto next = steppedClip(stepList(state.recentClips, state.clipFilter), *playing, step)) playClip(*next);
}

void NotchPanelController::toggleProfile() {
    // Read once before anything changes, because the steps below all depend on the old value.
    const bool showing = state.showingProfile;
    haptic(HapticPattern::generic);
    cancelPendingCollapse();
    positionPanel();
    // Opening the pane pins the island. Closing it removes the pin but leaves the island open
    // until a hover or click rule collapses it.
    pinnedOpen = !showing;
    if (!showing) {
        // Old messages go when the pane opens; the challenge, the e-mail and the code are left, so
        // a sign-in under way can go on.
        state.profileError = std::nullopt;
        state.profileStatus = std::nullopt;
        if (onRefreshAccount) onRefreshAccount();
        panel_->makeKeyAndOrderFront(true);
    }
    state.withAnimation(kProfileSpring, [&] {
        if (!showing) {
            state.playingClip = std::nullopt;
            state.isExpanded = true;
        }
        state.showingProfile = !showing;
    });
}

// The area, in screen coordinates, where the pointer opens the collapsed island. Without a housing
// it is 266 wide and max(0 + 8, 42) = 42 deep; with an inset of 38 it is 316 wide and max(38 + 8,
// 42) = 46 deep.
std::optional<Rect> NotchPanelController::triggerArea() const {
    const auto screen = notchScreen();
    if (!screen) return std::nullopt;
    const double top = topInsetOf(*screen);
    const double w = top > 0 ? kTriggerWidthWithNotch : kTriggerWidthWithoutNotch;
    const double h = std::max(top + kTriggerBelowInset, kTriggerMinimumHeight);
    const double edge = hangingEdgeOf(*screen);
    // The extra 6 reach above the hanging edge, so a pointer pushed right up against it still
    // counts.
    return Rect{screen->frame.midX() - w / 2, edge - h, w, h + kTriggerAboveTop};
}

// Grows the trigger by 36 to each side and 16 above and below: 266 by 48 becomes 338 by 80.
std::optional<Rect> NotchPanelController::nearArea() const {
    const auto trigger = triggerArea();
    if (!trigger) return std::nullopt;
    return grown(*trigger, kNearGrowX, kNearGrowY);
}

// Has to use the same centre and hanging edge as positionPanel, or the hover and click rules would
// judge a place where the island is not drawn.
std::optional<Rect> NotchPanelController::islandRect() const {
    const auto screen = notchScreen();
    if (!screen) return std::nullopt;
    const Size size = islandSize(state);
    return Rect{screen->frame.midX() - size.width / 2, hangingEdgeOf(*screen) - size.height, size.width, size.height};
}

// While collapsed, the trigger area opens the island and the wider near area only sets the hover
// look. While open and not pinned, the pointer's distance from the island decides between keeping
// it and scheduling its collapse.
void NotchPanelController::hoverRule(Point p) {
    if (!state.isExpanded) {
        const auto trigger = triggerArea();
        if (!trigger) return;
        if (trigger->contains(p)) {
            expandPanel();
            return;
        }
        const bool near = grown(*trigger, kNearGrowX, kNearGrowY).contains(p);
        // Acts only when the pointer crosses the border of the near area; otherwise every mouse
        // move would start the spring again.
        if (near != state.isHoveringCollapsed) {
            state.withAnimation(kHoverSpring, [&] { state.isHoveringCollapsed = near; });
        }
        return;
    }
    if (pinnedOpen) return;
    const auto island = islandRect();
    if (!island) return;
    // The margin of 18 keeps the island open when the pointer slips just past its edge, and coming
    // back within it stops a collapse already scheduled.
    if (grown(*island, kHoverKeepMargin, kHoverKeepMargin).contains(p)) {
        cancelPendingCollapse();
    } else {
        scheduleCollapse();
    }
}

// A playing clip, or a sign-in that waits for its code while the profile shows, keeps the island
// open whatever is clicked. The pin is not considered, since the caller forces the collapse.
bool NotchPanelController::clickClosesIsland(Point p) const {
    if (!state.isExpanded) return false;
    if (state.playingClip->has_value()) return false;
    if (state.showingProfile && state.profileChallengeId->has_value()) return false;
    const auto island = islandRect();
    // Without a screen there is no rectangle to compare with, and the click closes nothing.
    return island && !grown(*island, kOutsideClickMargin, kOutsideClickMargin).contains(p);
}

std::shared_ptr<SignInSurface> NotchPanelController::profileColumn() {
    // A new surface for each request; shared_from_this requires that a shared_ptr still owns the
    // controller.
    return std::make_shared<NotchProfileSignIn>(shared_from_this(), roles_.haptics);
}

void NotchPanelController::haptic(HapticPattern pattern) { roles_.haptics.perform(pattern); }

// Changes come in bursts (one action sets several fields); the island is drawn once per burst, with the spring
// the burst was made in.
void NotchPanelController::stateChanged(const Change& change) {
    // The last animation in a burst wins, and a later change without one does not erase it.
    if (change.animation) pendingAnimation_ = change.animation;
    if (renderPending_) return;
    renderPending_ = true;
    const std::weak_ptr<NotchPanelController> weak = weak_from_this();
    roles_.mainLoop.post([weak] {
        if (const auto self = weak.lock()) self->render();
    });
}

void NotchPanelController::render() {
    // Cleared first, so that a change made during this render, such as showPlayer resetting
    // playerUnreachable, posts another render instead of being lost.
    renderPending_ = false;
    // Taken out and emptied, so the next burst does not inherit this spring.
    const auto animation = std::exchange(pendingAnimation_, std::nullopt);
    const auto digits = static_cast<std::size_t>(codeDigits(roles_.unicode, state.profileCodeInput.get()).count);
    const NotchBarViewModel model = NotchBarViewModel::make(state, roles_.terms, digits);
    panel_->render(model, animation);
    showPlayer(model.content);
    const Rect active = hostingView_.activeRect();
    // The island's size follows the state, but most renders need not change it; the window is told
    // only when the rectangle differs.
    if (activeRect_ != active) {
        activeRect_ = active;
        panel_->setActiveRect(active);
    }
}

// The player's page follows the reload rule while the player shows; once it goes, the next play starts afresh.
void NotchPanelController::showPlayer(NotchContent content) {
    if (content != NotchContent::player) {
        // Runs once when the player goes, not at every render without one. The failure mark goes
        // with it, so it cannot carry over to the next play.
        if (player_) {
            player_.reset();
            panel_->discardPlayer();
            if (state.playerUnreachable->has_value()) state.playerUnreachable = std::nullopt;
        }
        return;
    }
    if (!player_) player_.emplace(playerOrigins_);
    // Gives a page only when one has to be loaded; otherwise the current page stays. The clip is
    // dereferenced unchecked, so the player content must only be chosen while a clip is playing.
    if (auto load = player_->update(*state.playingClip.get(), state.playNonce)) {
        // Recorded before the page is loaded, so that a failure reported for it matches in
        // onPlayerLoadFailed and one from the page before does not.
        playerAddress_ = load->embedAddress;
        if (state.playerUnreachable->has_value()) state.playerUnreachable = std::nullopt;
        panel_->loadPlayerPage(load->html, load->baseURL, load->embedAddress);
    }
}

}  // namespace orbel
