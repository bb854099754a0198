// The island's hover rule runs on every pointer movement anywhere on the screen.
#include "notch/NotchTestBed.h"

#include <benchmark/benchmark.h>

namespace orbel {
namespace {

// A pointer wandering over the desktop, far from the island: the common case.
std::vector<Point> wander() {
    std::vector<Point> points;
    for (int i = 0; i < 1024; ++i) points.push_back({100.0 + (i * 37) % 1200, 100.0 + (i * 53) % 600});
    return points;
}

void BM_HoverRuleCollapsedFarAway(benchmark::State& state) {
    NotchTestBed bed;
    const auto controller = bed.makeController();
    const auto points = wander();
    std::size_t i = 0;
    for (auto _ : state) {
        controller->hoverRule(points[i++ & 1023]);
        benchmark::DoNotOptimize(controller->state.isHoveringCollapsed.get());
    }
}
BENCHMARK(BM_HoverRuleCollapsedFarAway);

// Open and hovered: every move cancels the pending collapse.
void BM_HoverRuleExpandedInside(benchmark::State& state) {
    NotchTestBed bed;
    const auto controller = bed.makeController();
    controller->expandPanel();
    bed.sim.mainLoop.runPending();
    std::size_t i = 0;
    for (auto _ : state) {
        controller->hoverRule({600.0 + static_cast<double>(i++ % 200), 800});
        benchmark::DoNotOptimize(controller->hasPendingCollapse());
    }
}
BENCHMARK(BM_HoverRuleExpandedInside);

// Open and left: every move replaces the single pending collapse.
void BM_HoverRuleExpandedOutside(benchmark::State& state) {
    NotchTestBed bed;
    const auto controller = bed.makeController();
    controller->expandPanel();
    bed.sim.mainLoop.runPending();
    const auto points = wander();
    std::size_t i = 0;
    for (auto _ : state) {
        controller->hoverRule(points[i++ & 1023]);
        benchmark::DoNotOptimize(controller->hasPendingCollapse());
    }
}
BENCHMARK(BM_HoverRuleExpandedOutside);

// The whole road of one movement: the monitor's handler, the hop to the main loop and the rule.
void BM_PointerMovementThroughTheMonitor(benchmark::State& state) {
    NotchTestBed bed;
    const auto controller = bed.makeController();
    const auto points = wander();
    std::size_t i = 0;
    for (auto _ : state) {
        bed.sim.screens.movePointer(points[i++ & 1023]);
        bed.sim.eventMonitors.sendElsewhere({EventType::mouseMoved});
        bed.sim.mainLoop.runPending();
    }
}
BENCHMARK(BM_PointerMovementThroughTheMonitor);

}  // namespace
}  // namespace orbel
