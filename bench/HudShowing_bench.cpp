// What showing the explanation costs the machine, measured from /proc (run under scripts/with-test-desktop): the
// web process's CPU for the first and for later showings of the HUD with a real capture against the development
// service, the growth of its memory over the showings, and its wake-ups while the HUD is hidden. Side by side:
// the page drawn as this application chooses for the machine, and the same page forced through GL compositing.
#include "ProcessUsage.h"
#include "ServiceProcess.h"
#include "hud/TranslateHudPanel.h"
#include "platform/linux/DesktopTesting.h"
#include "platform/linux/GdkScreens.h"
#include "platform/linux/GlibCodecs.h"
#include "platform/linux/GlibMainLoop.h"
#include "platform/linux/GtkHudWindow.h"
#include "platform/linux/PngEncoder.h"
#include "platform/linux/TestPicture.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>

namespace orbel {
namespace {

constexpr int kShowings = 12;
constexpr double kShownSeconds = 2.0;  // the answer arrives and the page settles
constexpr double kIdleSeconds = 5.0;

devservice::testing::ServiceProcess* gService = nullptr;
std::string gToken;

void spin(double seconds) {
    testing::spinUntil([] { return false; }, seconds);
}

std::string captureDataUrl() {
    GlibCodecs codecs;
    return "data:image/png;base64," + codecs.base64Encode(*encodePng(testing::textAndPhotoPicture(920, 637)));
}

void HudShowings(benchmark::State& state, bool forceGl) {
    GlibMainLoop mainLoop;
    GdkScreens screens;
    GlibCodecs codecs;
    const std::string image = captureDataUrl();
    const auto before = bench::ProcessUsage::descendantsNamed(getpid(), "WebKitWebProces");
    auto owned = std::make_unique<GtkHudWindow>(WebKitHudView::Options{"orbelHud", "", {}});
    if (forceGl) {
        auto* view = WEBKIT_WEB_VIEW(owned->webKitView().widget());
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    }
    auto panel = TranslateHudPanel::create({mainLoop, screens, codecs}, std::move(owned), gService->baseUrl(),
                                           [](const std::string&) { return std::optional<std::string>(gToken); });
    const Rect loop{500, 300, 200, 100};

    // The page loads when the panel is made, long before it is first shown.
    spin(2.0);
    pid_t web = 0;
    for (pid_t pid : bench::ProcessUsage::descendantsNamed(getpid(), "WebKitWebProces")) {
        if (std::find(before.begin(), before.end(), pid) == before.end()) web = pid;
    }
    if (!web) {
        state.SkipWithError("no web process");
        return;
    }
    const auto wakeupsPerSecond = [&] {
        const long switches = bench::ProcessUsage::contextSwitches(web);
        spin(kIdleSeconds);
        return double(bench::ProcessUsage::contextSwitches(web) - switches) / kIdleSeconds;
    };
    state.counters["hidden_wakeups_per_s_never_shown"] = wakeupsPerSecond();

    for (auto _ : state) {
        std::vector<double> cpu;
        double pssAfterFirst = 0, pssLast = 0, idleWakeups = -1;
        for (int showing = 0; showing < kShowings; ++showing) {
            const double start = bench::ProcessUsage::cpuSeconds(web);
            panel->showExplanation(image, "Why?", loop, *screens.mainScreen());
            spin(kShownSeconds);
            panel->hideHud();
            spin(0.3);
            cpu.push_back(bench::ProcessUsage::cpuSeconds(web) - start);
            pssLast = bench::ProcessUsage::pssBytes(web);
            if (showing == 0) {
                pssAfterFirst = pssLast;
                // Hidden after one showing: whatever still wakes the page now wakes it all day.
                idleWakeups = wakeupsPerSecond();
            }
        }
        std::vector<double> later(cpu.begin() + 1, cpu.end());
        std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
        state.counters["first_cpu_s"] = cpu.front();
        state.counters["later_cpu_s_median"] = later[later.size() / 2];
        state.counters["web_pss_MiB"] = pssLast / (1 << 20);
        state.counters["pss_growth_after_first_MiB"] = (pssLast - pssAfterFirst) / (1 << 20);
        state.counters["hidden_wakeups_per_s_after_showing"] = idleWakeups;
    }
}
BENCHMARK_CAPTURE(HudShowings, AsChosenForTheMachine, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(HudShowings, ForcedGlCompositing, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    orbel::devservice::testing::TempDir data;
    orbel::devservice::testing::ServiceProcess service(data.path());
    orbel::gService = &service;
    orbel::gToken = service.signIn("bench@example.com");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
