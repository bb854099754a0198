// The held gesture on headless sway (run under scripts/with-test-desktop --wayland), through the whole application
// as it runs, with a virtual pointer and keyboard of our own: sway hands Alt to the application as an IPC binding
// event, the overlay takes the pointer, the loop is drawn over it and Alt's release brings the ask panel.
#include "app/AppDelegate.h"
#include "app/Settings.h"
#include "backends/linux/LinuxPlatform.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/testing/VirtualInputDevices.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

namespace orbel {
namespace {

constexpr double kCentreX = 640, kCentreY = 440, kRadius = 150;
constexpr int kMotions = 48;

int gArgc = 0;
char** gArgv = nullptr;

struct Rig {
    LinuxPlatform desktop{gArgc, gArgv};
    Platform platform = desktop.platform();
    std::unique_ptr<AppDelegate> controller;
    std::unique_ptr<VirtualInputDevices> hands;
    int motions = 0;
    std::optional<MonitorToken> counter;

    Rig() {
        // A returning user, as circles are drawn day to day: the first-run window is not over the loop.
        Settings(platform.system.defaults).setOnboardingCompleted();
        controller = std::make_unique<AppDelegate>(platform);
        controller->applicationDidFinishLaunching();
        std::string error;
        hands = VirtualInputDevices::connect(error);
        counter = platform.input.eventMonitors.addGlobalMonitor(maskFor(EventType::mouseMoved),
                                                                [this](const InputEvent&) { ++motions; });
        testing::spinUntil([] { return false; }, 0.5);
    }
    ~Rig() {
        if (counter) platform.input.eventMonitors.removeMonitor(*counter);
    }

    GlobalCircleMonitor& monitor() { return controller->monitor(); }
    static void settle(double seconds = 0.05) { testing::spinUntil([] { return false; }, seconds); }

    // Alt held at the loop's start, the pointer trembling by a pixel as a hand's does: sway tells a surface that
    // now takes the pointer of it with the pointer's next move. Answers the seconds until the gesture is armed.
    double pressAlt() {
        hands->moveTo(kCentreX + kRadius, kCentreY);
        settle();
        const auto start = std::chrono::steady_clock::now();
        hands->key("Alt_L", true);
        for (int i = 0; !monitor().armed() && i < 5000; ++i) {
            hands->moveTo(kCentreX + kRadius + i % 2, kCentreY);
            g_main_context_iteration(nullptr, FALSE);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void drawLoop() {
        for (int i = 1; i <= kMotions; ++i) {
            const double angle = 2 * std::numbers::pi * i / kMotions;
            hands->moveTo(kCentreX + kRadius * std::cos(angle), kCentreY + kRadius * std::sin(angle));
            settle(0.008);
        }
        settle();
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
        testing::spinUntil([&] { return !r.monitor().armed(); });
        r.controller->askPanel().closePanel();
        Rig::settle(0.1);
    }
}
BENCHMARK(OverlayReadyAfterAltPress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// From Alt's release at the keyboard to the ask panel mapped; every motion of the loop counted as delivered.
void AltReleaseToAskPanelMapped(benchmark::State& state) {
    Rig& r = rig();
    if (!r.hands) return state.SkipWithError("no virtual input on this compositor");
    auto& panel = dynamic_cast<GtkAskPanelWindow&>(r.platform.windows.askPanelWindow);
    int delivered = 0, drawn = 0;
    for (auto _ : state) {
        r.controller->askPanel().closePanel();
        testing::spinUntil([&] { return !panel.isVisible(); });
        r.pressAlt();
        const int before = r.motions;
        r.drawLoop();
        delivered += r.motions - before;
        drawn += kMotions;
        const auto start = std::chrono::steady_clock::now();
        r.hands->key("Alt_L", false);
        auto* widget = static_cast<GtkWidget*>(panel.nativeWindow());
        if (!testing::spinUntil([&] {
                widget = static_cast<GtkWidget*>(panel.nativeWindow());
                return widget && gtk_widget_get_mapped(widget);
            })) {
            return state.SkipWithError("the ask panel did not appear");
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        testing::spinUntil([&] { return !r.controller->capturePending(); });
    }
    state.counters["motions_delivered_per_48"] = 48.0 * delivered / std::max(drawn, 1);
}
BENCHMARK(AltReleaseToAskPanelMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    orbel::gArgc = argc;
    orbel::gArgv = argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
