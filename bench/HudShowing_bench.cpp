// What showing the explanation costs the machine, measured from /proc (run under scripts/with-test-desktop): the
// web process's CPU for the first and for later showings of the HUD with a real capture against the development
// service, and the wake-ups of every process the HUD runs on while nothing is shown. Side by side: the page drawn
// as this application chooses for the machine, and the same page forced through GL compositing.
#include "HudBenchRig.h"
#include "ProcessUsage.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace orbel::bench {
namespace {

constexpr int kLaterShowings = 4;

// Each panel anew, as at every launch: its first showing, then later ones.
void HudShowingCpu(benchmark::State& state, bool forceGl, int panels) {
    std::vector<double> first, later;
    for (auto _ : state) {
        for (int panel = 0; panel < panels; ++panel) {
            HudBenchRig rig(forceGl);
            if (!rig.ready()) {
                state.SkipWithError("the page did not load");
                return;
            }
            for (int showing = 0; showing <= kLaterShowings; ++showing) {
                const double start = ProcessUsage::cpuSeconds(rig.webProcess());
                rig.circle(showing);
                (showing == 0 ? first : later).push_back(ProcessUsage::cpuSeconds(rig.webProcess()) - start);
            }
        }
    }
    state.counters["first_cpu_s_median"] = median(first);
    state.counters["later_cpu_s_median"] = median(later);
}
BENCHMARK_CAPTURE(HudShowingCpu, AsChosenForTheMachine, false, 10)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(HudShowingCpu, ForcedGlCompositing, true, 3)->Iterations(1)->Unit(benchmark::kSecond);

// Nothing shown: once the page has settled after loading, before the HUD was ever shown, and again after it was
// shown once and hidden. Every wake-up here is one that a hidden HUD costs all day.
void HudHiddenWakeups(benchmark::State& state) {
    constexpr double kSettleSeconds = 10, kWindowSeconds = 20;
    for (auto _ : state) {
        HudBenchRig rig;
        if (!rig.ready()) {
            state.SkipWithError("the page did not load");
            return;
        }
        const std::vector<pid_t> processes{getpid(), rig.webProcess(), rig.networkProcess()};
        idleFor(kSettleSeconds);
        const auto neverShown = wakeupsPerSecond(processes, kWindowSeconds);
        rig.circle(0);
        idleFor(kSettleSeconds);
        const auto afterShowing = wakeupsPerSecond(processes, kWindowSeconds);
        const char* names[] = {"ui", "web", "network"};
        for (std::size_t i = 0; i < processes.size(); ++i) {
            state.counters[std::string(names[i]) + "_never_shown_per_s"] = neverShown[i];
            state.counters[std::string(names[i]) + "_after_showing_per_s"] = afterShowing[i];
        }
    }
}
BENCHMARK(HudHiddenWakeups)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orbel::bench
