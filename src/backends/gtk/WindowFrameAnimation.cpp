/*
 * Moves a window by placing it again on a short timer, and keeps its frame in global coordinates.
 * Every move passes through one step that records the origin, converts it to desktop coordinates
 * and hands it to the placement. Configure events feed positions back the other way, but only
 * while no move from here is under way.
 */
#include "backends/gtk/WindowFrameAnimation.h"

#include "backends/gtk/DesktopCoordinates.h"
#include "backends/gtk/GdkScreens.h"

#include <cmath>
#include <utility>

namespace orbel {

namespace {
constexpr guint kTickMs = 10;
}  // namespace

WindowFrameAnimation::WindowFrameAnimation(GtkWidget* window, WindowPlacement& placement)
    : window_(window), placement_(placement) {
    int width = 0, height = 0;
    // The size comes from the window's default size, so that has to be set before this object is
    // made.
    gtk_window_get_default_size(GTK_WINDOW(window), &width, &height);
    frame_ = Rect{0, 0, double(width), double(height)};
    g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
}

WindowFrameAnimation::~WindowFrameAnimation() {
    // The timer and the signal handler both hold a pointer to this object, so both must end with
    // it.
    stop();
    g_signal_handlers_disconnect_by_data(window_, this);
}

double WindowFrameAnimation::easeOut(double t) {
    const auto bezier = [](double s, double p1, double p2) {
        return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Finds the curve parameter whose x is t by bisection, which works because x rises steadily;
    // 30 halvings narrow it to about 1e-9. Half the time (t = 0.5) gives s near 0.626 and a
    // progress of about 0.68.
    for (int i = 0; i < 30; ++i) {
        s = (lo + hi) / 2;
        (bezier(s, 0, 0.58) < t ? lo : hi) = s;
    }
    return bezier(s, 0, 1);
}

void WindowFrameAnimation::stop() {
    if (timer_) g_source_remove(std::exchange(timer_, 0));
}

void WindowFrameAnimation::place(Point origin) {
    frame_.x = origin.x;
    frame_.y = origin.y;
    const Rect desktop = desktopFromGlobal(frame_, GdkScreens::primaryDesktopFrame());
    // A configure event raised during the move is skipped, as frame_ already holds the new origin.
    placing_ = true;
    placement_.move(window_, desktop.origin());
    placing_ = false;
}

void WindowFrameAnimation::setFrame(Rect frame) {
    stop();
    frame_.width = frame.width;
    frame_.height = frame.height;
    place(frame.origin());
}

void WindowFrameAnimation::animateTo(Rect target, double seconds) {
    stop();
    if (seconds <= 0) {
        place(target.origin());
        return;
    }
    // Starts from the current origin, so a move that replaces another goes on from where that one
    // stopped. The target's size is not used.
    from_ = frame_.origin();
    to_ = target.origin();
    start_ = g_get_monotonic_time();
    seconds_ = seconds;
    timer_ = g_timeout_add(kTickMs, onTick, this);
}

gboolean WindowFrameAnimation::onTick(gpointer self) {
    auto* animation = static_cast<WindowFrameAnimation*>(self);
    const double elapsed = double(g_get_monotonic_time() - animation->start_) / G_USEC_PER_SEC;
    // Progress follows the clock, not the number of ticks, so late ticks do not lengthen the move.
    const double t = std::min(elapsed / animation->seconds_, 1.0);
    const double k = easeOut(t);
    animation->place({animation->from_.x + (animation->to_.x - animation->from_.x) * k,
                      animation->from_.y + (animation->to_.y - animation->from_.y) * k});
    if (t < 1) return G_SOURCE_CONTINUE;
    // Without this, configure events would stay ignored after the move.
    animation->timer_ = 0;
    return G_SOURCE_REMOVE;
}

gboolean WindowFrameAnimation::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    auto* animation = static_cast<WindowFrameAnimation*>(self);
    if (animation->timer_ || animation->placing_ || !gtk_widget_get_visible(animation->window_)) return FALSE;
    const Point origin = animation->placement_.origin(animation->window_);
    const Rect desktop{origin.x, origin.y, animation->frame_.width, animation->frame_.height};
    // The reverse of the conversion made when placing; only the origin is news, the size is the
    // stored one.
    animation->frame_ = globalFromDesktop(desktop, GdkScreens::primaryDesktopFrame());
    return FALSE;
}

}  // namespace orbel
