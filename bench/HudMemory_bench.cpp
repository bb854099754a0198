// What fifty circles leave behind (run under scripts/with-test-desktop): the proportional set size of the HUD's
// processes (this one, WebKit's web and network processes) at rest after each circle, each with a capture of its
// own, from the tenth circle to the fiftieth, in all and in what the processes allocated themselves. Whatever grows
// here grows all day.
#include "HudBenchRig.h"
#include "ProcessUsage.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <utility>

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
        const std::vector<std::pair<const char*, pid_t>> processes{
            {"ui", getpid()}, {"web", rig.webProcess()}, {"network", rig.networkProcess()}};
        // Per circle: the total, then each process's allocated part.
        std::vector<double> total, allocated;
        std::vector<std::vector<double>> each(processes.size());
        for (int circle = 1; circle <= kCircles; ++circle) {
            rig.circle(circle);
            total.push_back(0);
            allocated.push_back(0);
            for (std::size_t i = 0; i < processes.size(); ++i) {
                total.back() += ProcessUsage::pssBytes(processes[i].second) / (1 << 20);
                each[i].push_back(ProcessUsage::allocatedPssBytes(processes[i].second) / (1 << 20));
                allocated.back() += each[i].back();
            }
        }
        const auto growth = [](const std::vector<double>& values) {
            const auto around = [&](int circle) {
                return median({values.begin() + circle - kReadings, values.begin() + circle});
            };
            return around(kCircles) - around(kSettledAfter);
        };
        const auto atEnd = [](const std::vector<double>& values) {
            return median({values.end() - kReadings, values.end()});
        };
        state.counters["total_pss_MiB_after_first"] = total.front();
        state.counters["total_pss_MiB_at_50"] = atEnd(total);
        state.counters["total_growth_10_to_50_MiB"] = growth(total);
        // What the processes allocated grows only with them; the libraries' shares in the total move with every
        // other program that maps them (another WebKit view on the machine, say).
        state.counters["allocated_MiB_after_first"] = allocated.front();
        // What the processes hold at rest at the end, the last capture in whatever form the page keeps it.
        state.counters["allocated_MiB_at_50"] = atEnd(allocated);
        state.counters["allocated_growth_10_to_50_MiB"] = growth(allocated);
        for (std::size_t i = 0; i < processes.size(); ++i) {
            state.counters[std::string(processes[i].first) + "_allocated_growth_10_to_50_MiB"] = growth(each[i]);
            state.counters[std::string(processes[i].first) + "_allocated_MiB_at_50"] = atEnd(each[i]);
        }
    }
}
BENCHMARK(HudPssOverCircles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orbel::bench
