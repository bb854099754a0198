// Start-up on the test desktop (run under scripts/with-test-desktop): from starting the application's process to its
// name on the session bus, where a second start would find it, beside a plain GTK window's process from its start
// to the X server mapping its window, in the same run.
#include "backends/testing/DesktopTesting.h"

#include <benchmark/benchmark.h>
#include <gio/gio.h>
#include <glib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace orbel {
namespace {

using Clock = std::chrono::steady_clock;

bool nameOwned(GDBusConnection* bus, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

void end(GPid pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    g_spawn_close_pid(pid);
}

// The application built beside this benchmark, or the one $ORBEL_BENCH_APPLICATION names (another build's, to
// compare with).
const char* applicationPath() {
    const char* other = std::getenv("ORBEL_BENCH_APPLICATION");
    return other && *other ? other : ORBEL_APPLICATION_PATH;
}

void ApplicationStartToBusName(benchmark::State& state) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        state.SkipWithError("run under scripts/with-test-desktop");
        return;
    }
    bool owned = false;
    const guint watch = g_bus_watch_name_on_connection(
        bus, ORBEL_APPLICATION_ID, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, gpointer flag) { *static_cast<bool*>(flag) = true; },
        +[](GDBusConnection*, const gchar*, gpointer flag) { *static_cast<bool*>(flag) = false; }, &owned, nullptr);
    testing::spinUntil([] { return false; }, 0.1);
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(applicationPath()), nullptr};
        GPid pid = 0;
        const auto start = Clock::now();
        if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, nullptr)) {
            state.SkipWithError("the application did not start");
            break;
        }
        // The bus tells the watch as it gives the name; waiting blocks, so that the bench takes no core from the start.
        while (!owned) g_main_context_iteration(nullptr, TRUE);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        end(pid);
        testing::spinUntil([&] { return !nameOwned(bus, ORBEL_APPLICATION_ID); });
        owned = false;
    }
    g_bus_unwatch_name(watch);
    g_object_unref(bus);
}
BENCHMARK(ApplicationStartToBusName)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

void PlainGtkWindowStartToMapped(benchmark::State& state) {
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(ORBEL_PLAIN_WINDOW_PATH), nullptr};
        GPid pid = 0;
        int out = -1;
        const auto start = Clock::now();
        if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                      nullptr, &out, nullptr, nullptr)) {
            state.SkipWithError("the plain window did not start");
            break;
        }
        char said[16] = {};
        const bool mapped = read(out, said, sizeof said - 1) > 0 && std::string(said).starts_with("mapped");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        close(out);
        end(pid);
        if (!mapped) {
            state.SkipWithError("the plain window was not mapped");
            break;
        }
    }
}
BENCHMARK(PlainGtkWindowStartToMapped)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace orbel

BENCHMARK_MAIN();
