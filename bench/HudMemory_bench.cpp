// What fifty circles leave behind (run under scripts/with-test-desktop): the proportional set size of the HUD's
// processes (this one, WebKit's web and network processes) at rest after each circle, each with a capture of its
// own, from the tenth circle to the fiftieth. Whatever grows here grows all day.
#include "HudBenchRig.h"
#include "ProcessUsage.h"

#include <benchmark/benchmark.h>

namespace orbel::bench {
namespace {

constexpr int kCircles = 50;
constexpr int kSettledAfter = 10;
constexpr int kReadings = 5;  // at each end, so that one caught mid-collection does not decide

void HudPssOverCircles(benchmark::State& state) {
    for (auto _ : state) {
        HudBenchRig rig;
        if (!rig.ready()) {
            state.SkipWithError("the page did not load");
            return;
        }
        std::vector<double> total, web;
        for (int circle = 1; circle <= kCircles; ++circle) {
            rig.circle(circle);
            total.push_back(rig.totalPssMiB());
            web.push_back(ProcessUsage::pssBytes(rig.webProcess()) / (1 << 20));
        }
        const auto around = [](const std::vector<double>& values, int circle) {
            return median({values.begin() + circle - kReadings, values.begin() + circle});
        };
        state.counters["total_pss_MiB_at_10"] = around(total, kSettledAfter);
        state.counters["total_pss_MiB_at_50"] = around(total, kCircles);
        state.counters["total_growth_10_to_50_MiB"] = around(total, kCircles) - around(total, kSettledAfter);
        state.counters["web_growth_10_to_50_MiB"] = around(web, kCircles) - around(web, kSettledAfter);
    }
}
BENCHMARK(HudPssOverCircles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orbel::bench
