// The held gesture on headless sway (run under scripts/with-test-desktop --wayland), through the whole application
// as it runs, with a virtual pointer and keyboard of our own: sway hands Alt to the application as an IPC binding
// event, the overlay takes the pointer, the loop is drawn over it and Alt's release brings the ask panel.
#include "DesktopBenchMain.h"
#include "GestureBenchApp.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/testing/VirtualInputDevices.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace orbel {
namespace {

using bench::GestureBenchApp;

struct Rig {
    GestureBenchApp app;
    std::unique_ptr<VirtualInputDevices> hands;
    int motions = 0;
    std::optional<MonitorToken> counter;

    Rig() {
        app.launch();
        std::string error;
        hands = VirtualInputDevices::connect(error);
        counter = app.platform.input.eventMonitors.addGlobalMonitor(maskFor(EventType::mouseMoved),
                                                                    [this](const InputEvent&) { ++motions; });
        GestureBenchApp::settle(0.5);
    }
    ~Rig() {
        if (counter) app.platform.input.eventMonitors.removeMonitor(*counter);
    }

    // Alt held at the loop's start, the pointer trembling by a pixel as a hand's does: sway tells a surface that
    // now takes the pointer of it with the pointer's next move. Answers the seconds until the gesture is armed.
    double pressAlt() {
        const auto [x, y] = GestureBenchApp::loopPoint(0);
        hands->moveTo(x, y);
        GestureBenchApp::settle();
        const auto start = std::chrono::steady_clock::now();
        hands->key("Alt_L", true);
        for (int i = 0; !app.monitor().armed() && i < 5000; ++i) {
            hands->moveTo(x + i % 2, y);
            g_main_context_iteration(nullptr, FALSE);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void drawLoop() {
        for (int i = 1; i <= GestureBenchApp::kMotions; ++i) {
            const auto [x, y] = GestureBenchApp::loopPoint(i);
            hands->moveTo(x, y);
            GestureBenchApp::settle(0.008);
        }
        GestureBenchApp::settle();
    }
};

Rig& rig() {
    static Rig instance;
    return instance;
}

// From Alt's press at the keyboard to the gesture armed: sway's binding event, the overlay taking the pointer and
// learning where it is at the pointer's next move.
void OverlayReadyAfterAltPress(benchmark::State& state) {
    Rig& r = rig();
    if (!r.hands) return state.SkipWithError("no virtual input on this compositor");
    for (auto _ : state) {
        const double seconds = r.pressAlt();
        state.SetIterationTime(seconds);
        r.hands->key("Alt_L", false);
        testing::spinUntil([&] { return !r.app.monitor().armed(); });
        r.app.controller().askPanel().closePanel();
        GestureBenchApp::settle(0.1);
    }
}
BENCHMARK(OverlayReadyAfterAltPress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// From Alt's release at the keyboard to the ask panel mapped; every motion of the loop counted as delivered.
void AltReleaseToAskPanelMapped(benchmark::State& state) {
    Rig& r = rig();
    if (!r.hands) return state.SkipWithError("no virtual input on this compositor");
    auto& panel = r.app.askPanelWindow();
    int delivered = 0, drawn = 0;
    for (auto _ : state) {
        r.app.controller().askPanel().closePanel();
        testing::spinUntil([&] { return !panel.isVisible(); });
        r.pressAlt();
        // The tremble that armed the gesture may still be on its way; it is no motion of the loop.
        GestureBenchApp::settle(0.02);
        const int before = r.motions;
        r.drawLoop();
        delivered += r.motions - before;
        drawn += GestureBenchApp::kMotions;
        const auto start = std::chrono::steady_clock::now();
        r.hands->key("Alt_L", false);
        if (!testing::spinUntil([&] { return r.app.askPanelMapped(); })) {
            return state.SkipWithError("the ask panel did not appear");
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        testing::spinUntil([&] { return !r.app.controller().capturePending(); });
    }
    state.counters["motions_delivered_per_48"] = 48.0 * delivered / std::max(drawn, 1);
}
BENCHMARK(AltReleaseToAskPanelMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) { return orbel::bench::runOnDesktop(argc, argv); }
