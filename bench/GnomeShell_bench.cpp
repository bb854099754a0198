// The held gesture and the picture on a headless GNOME Shell with our extension (run inside it:
// tests/gnome/with-gnome-shell gnome-shell-extension/zizeriv@orbel.com build/bench/orbel_gnome_bench), through the
// whole application as it runs, with the keyboard and pointer of a Mutter remote-desktop session. Beside each, in
// the same run, its anchor: Alt's release heard back from the extension, and the shell's own Screenshot interface
// writing the same region.
#include "DesktopBenchMain.h"
#include "GestureBenchApp.h"
#include "backends/gnome/ShellExtension.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/testing/MutterRemoteInput.h"

#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace orbel {
namespace {

using bench::GestureBenchApp;

constexpr unsigned kAltL = 0xffe9;
constexpr Rect kRegion{100, 100, 1040, 720};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bounds are on the median; the mean that the table shows is pulled by the odd slow turn of a busy machine.
void reportMedian(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::nth_element(seconds.begin(), seconds.begin() + long(seconds.size() / 2), seconds.end());
    state.counters["median_ms"] = 1000 * seconds[seconds.size() / 2];
}

struct Rig {
    GestureBenchApp app;
    std::unique_ptr<MutterRemoteInput> hands;
    std::string error;
    int ended = 0;
    guint subscription = 0;

    Rig() {
        // The extension serves the owner of the application's name alone; the application owns it as it registers.
        bool named = false;
        g_bus_own_name(G_BUS_TYPE_SESSION, "com.orbel.Zizeriv", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                       +[](GDBusConnection*, const char*, gpointer flag) { *static_cast<bool*>(flag) = true; },
                       nullptr, &named, nullptr);
        testing::spinUntil([&] { return named; });
        app.launch();
        hands = MutterRemoteInput::start(error);
        // The extension's reports come to the owner of the application's name, on the shared connection.
        subscription = g_dbus_connection_signal_subscribe(
            g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr), ShellExtension::kBusName, ShellExtension::kInterface,
            "GestureEnded", ShellExtension::kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer self) {
                ++static_cast<Rig*>(self)->ended;
            },
            this, nullptr);
        GestureBenchApp::settle(1.0);
    }

    // Alt held at the loop's start and the pointer nudged, as a hand does, until the application has armed.
    // Answers what went wrong, if anything did.
    const char* pressAlt() {
        const auto [x, y] = GestureBenchApp::loopPoint(0);
        if (!hands->moveTo(x, y)) return "the pointer did not reach the loop's start";
        GestureBenchApp::settle();
        hands->key(kAltL, true);
        GestureBenchApp::settle();
        for (int i = 0; !app.monitor().armed() && i < 200; ++i) {
            hands->move(i % 2 ? -1 : 1, 0);
            GestureBenchApp::settle(0.01);
        }
        return app.monitor().armed() ? nullptr : "Alt did not arm the gesture";
    }

    // The remote-desktop session moves the pointer by steps.
    void drawLoop() {
        auto [x, y] = GestureBenchApp::loopPoint(0);
        for (int i = 1; i <= GestureBenchApp::kMotions; ++i) {
            const auto [nx, ny] = GestureBenchApp::loopPoint(i);
            hands->move(nx - x, ny - y);
            x = nx;
            y = ny;
            GestureBenchApp::settle(0.008);
        }
        GestureBenchApp::settle();
    }
};

Rig& rig() {
    static Rig instance;
    return instance;
}

// From Alt's release at the keyboard to the ask panel mapped: the extension's next look at the modifiers, its
// report, the loop found, the region's picture through the extension, the panel shown.
void GnomeAltReleaseToAskPanelMapped(benchmark::State& state) {
    Rig& r = rig();
    if (!r.hands) return state.SkipWithError(("no remote desktop: " + r.error).c_str());
    auto& panel = r.app.askPanelWindow();
    std::vector<double> times;
    int missed = 0;
    for (auto _ : state) {
        // A circle whose loop the detector does not close brings up nothing: it is drawn again, and counted.
        for (int attempt = 0;; ++attempt) {
            if (attempt == 3) return state.SkipWithError("the ask panel did not appear");
            r.app.controller().askPanel().closePanel();
            testing::spinUntil([&] { return !panel.isVisible(); });
            if (const char* error = r.pressAlt()) return state.SkipWithError(error);
            r.drawLoop();
            const auto start = std::chrono::steady_clock::now();
            r.hands->key(kAltL, false);
            if (testing::spinUntil([&] { return r.app.askPanelMapped(); }, 2)) {
                times.push_back(secondsSince(start));
                break;
            }
            ++missed;
        }
        state.SetIterationTime(times.back());
        testing::spinUntil([&] { return !r.app.controller().capturePending(); });
    }
    reportMedian(state, times);
    state.counters["circles_missed"] = missed;
}
BENCHMARK(GnomeAltReleaseToAskPanelMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The anchor: from Alt's release at the keyboard to the extension's report of it arriving here.
void GnomeAltReleaseHeard(benchmark::State& state) {
    Rig& r = rig();
    if (!r.hands) return state.SkipWithError(("no remote desktop: " + r.error).c_str());
    std::vector<double> times;
    for (auto _ : state) {
        r.app.controller().askPanel().closePanel();
        if (const char* error = r.pressAlt()) return state.SkipWithError(error);
        GestureBenchApp::settle();
        const int before = r.ended;
        const auto start = std::chrono::steady_clock::now();
        r.hands->key(kAltL, false);
        if (!testing::spinUntil([&] { return r.ended > before; })) return state.SkipWithError("no release heard");
        times.push_back(secondsSince(start));
        state.SetIterationTime(times.back());
        GestureBenchApp::settle();
    }
    reportMedian(state, times);
}
BENCHMARK(GnomeAltReleaseHeard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The picture of a 1040 × 720 region through the extension, decoded into the bitmap the capture marks.
void GnomeCaptureRegion(benchmark::State& state) {
    Rig& r = rig();
    const ScreenshotRequest request{0, kRegion, int(kRegion.width), int(kRegion.height), {}};
    for (auto _ : state) {
        bool done = false, ok = false;
        r.app.platform.display.screenCapture.captureImage(request, [] {}, [&](std::variant<Bitmap, PlatformError> image) {
            ok = std::holds_alternative<Bitmap>(image);
            done = true;
        });
        testing::spinUntil([&] { return done; });
        if (!ok) return state.SkipWithError("the extension gave no picture");
    }
}
BENCHMARK(GnomeCaptureRegion)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The anchor: the shell's own Screenshot interface writing the same region to a file (open to the benchmark in
// the test shell's unsafe mode).
void ShellScreenshotArea(benchmark::State& state) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const std::string file = std::string(g_get_tmp_dir()) + "/orbel-bench-shell-shot.png";
    for (auto _ : state) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
            "ScreenshotArea",
            g_variant_new("(iiiibs)", int(kRegion.x), int(kRegion.y), int(kRegion.width), int(kRegion.height), FALSE,
                          file.c_str()),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (!reply) {
            state.SkipWithError(error->message);
            g_error_free(error);
            break;
        }
        g_variant_unref(reply);
    }
    g_unlink(file.c_str());
    g_object_unref(bus);
}
BENCHMARK(ShellScreenshotArea)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace orbel

namespace {

// with-gnome-shell starts the command beside the shell: it waits until the shell serves our extension, and then
// out of the overview the shell starts in, as a user goes to work (its Eval is open to tests there). The overview is
// left once the shell's start is over, since the start shows it again.
bool shellReady() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    bool ready = false;
    for (int i = 0; i < 300 && !ready; ++i) {
        ready = orbel::testing::sessionNameOwned(orbel::ShellExtension::kBusName) &&
                orbel::testing::sessionNameOwned("org.gnome.Shell");
        if (!ready) g_usleep(100000);
    }
    for (int i = 0; ready && i < 300; ++i) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
            g_variant_new("(s)", "Main.layoutManager._startingUp !== false || (Main.overview.hide(), "
                                 "Main.overview.visible || Main.overview.animationInProgress)"),
            G_VARIANT_TYPE("(bs)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        const char* text = "";
        if (reply) g_variant_get(reply, "(b&s)", nullptr, &text);
        const bool out = std::string(text) == "false";
        if (reply) g_variant_unref(reply);
        if (out) break;
        g_usleep(100000);
    }
    g_object_unref(bus);
    return ready;
}

}  // namespace

int main(int argc, char** argv) {
    if (!shellReady()) return 1;
    g_setenv("WAYLAND_DISPLAY", "wayland-0", FALSE);
    return orbel::bench::runOnDesktop(argc, argv);
}
