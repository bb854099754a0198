/*
 * Runs closures as GLib sources on the default main context. Each closure sits in a heap-allocated
 * Scheduled that its source owns until GLib calls destroyScheduled. A timer's handle shares the
 * live flag with that record, and runScheduled looks at the flag when the source fires, so a
 * cancelled timer is dropped at its next firing.
 */
#include "backends/freedesktop/GlibMainLoop.h"

#include <glib.h>

#include <cmath>

namespace orbel {

namespace {

struct Scheduled {
    std::shared_ptr<bool> live;
    std::function<void()> work;
    bool repeats;
};

gboolean runScheduled(gpointer data) {
    auto* scheduled = static_cast<Scheduled*>(data);
    if (!*scheduled->live) return G_SOURCE_REMOVE;
    if (!scheduled->repeats) *scheduled->live = false;
    // Work may cancel its own timer; the copy keeps the closure alive while it runs.
    auto work = scheduled->work;
    work();
    // The flag is read again because the work may have cancelled its own timer.
    return scheduled->repeats && *scheduled->live ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void destroyScheduled(gpointer data) { delete static_cast<Scheduled*>(data); }

guint milliseconds(double seconds) { return seconds <= 0 ? 0 : static_cast<guint>(std::llround(seconds * 1000)); }

TimerHandle schedule(double seconds, bool repeats, std::function<void()> work) {
    auto live = std::make_shared<bool>(true);
    auto* scheduled = new Scheduled{live, std::move(work), repeats};
    // A repeating interval under half a millisecond rounds to 0, which would fire without pause,
    // so it is raised to 1.
    const guint interval = repeats ? std::max(milliseconds(seconds), 1u) : milliseconds(seconds);
    g_timeout_add_full(G_PRIORITY_DEFAULT, interval, runScheduled, scheduled, destroyScheduled);
    return TimerHandle(live);
}

}  // namespace

void GlibMainLoop::post(std::function<void()> work) {
    auto* scheduled = new Scheduled{std::make_shared<bool>(true), std::move(work), false};
    // Default priority, not GLib's lower idle priority, puts posted work level with the timers.
    g_idle_add_full(G_PRIORITY_DEFAULT, runScheduled, scheduled, destroyScheduled);
}

TimerHandle GlibMainLoop::runAfter(double seconds, std::function<void()> work) {
    return schedule(seconds, false, std::move(work));
}

TimerHandle GlibMainLoop::runEvery(double seconds, std::function<void()> work) {
    return schedule(seconds, true, std::move(work));
}

double GlibMainLoop::uptime() const { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

}  // namespace orbel
