#include "gesture/LoopDetector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace orbel {
namespace {

void addLine(std::vector<Point>& path, Point from, Point to, int samples) {
    for (int i = 0; i < samples; ++i) {
        const double f = static_cast<double>(i) / samples;
        path.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
}

void addArc(std::vector<Point>& path, double radius, double sweepDegrees, int samples) {
    for (int i = 0; i < samples; ++i) {
        const double angle = sweepDegrees * std::numbers::pi / 180 * i / samples;
        path.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
}

// What a user draws: a stroke towards the target, a full turn around it, and a flick away.
void BM_CircleWithLeadInAndTail(benchmark::State& state) {
    std::vector<Point> path;
    addLine(path, {-300, -40}, {90, 0}, 150);
    addArc(path, 90, 370, 700);
    addLine(path, {88, 15}, {320, 260}, 150);
    for (auto _ : state) benchmark::DoNotOptimize(detectLoop(path));
}
BENCHMARK(BM_CircleWithLeadInAndTail);

// 280 samples reduce to the largest path, 141 points, and a slow spiral keeps every run a candidate and the
// trimming scan as long as it gets.
void BM_WorstCase141Points(benchmark::State& state) {
    std::vector<Point> path;
    for (int i = 0; i < 280; ++i) {
        const double angle = 4 * std::numbers::pi * i / 280;
        const double radius = 120 - 0.05 * i;
        path.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(detectLoop(path));
}
BENCHMARK(BM_WorstCase141Points);

void BM_NoLoop(benchmark::State& state) {
    std::vector<Point> path;
    addLine(path, {0, 0}, {900, 300}, 1000);
    for (auto _ : state) benchmark::DoNotOptimize(detectLoop(path));
}
BENCHMARK(BM_NoLoop);

}  // namespace
}  // namespace orbel
