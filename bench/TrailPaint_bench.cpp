#include "gesture/CircleTrailView.h"
#include "backends/gtk/trail/CairoTrailPainter.h"
#include "backends/gtk/trail/GtkTrailSurface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>

namespace orbel {
namespace {

// A live trail of 300 samples 3 points apart, winding across a 1920 × 1080 screen.
CircleTrailView liveTrail() {
    CircleTrailView view;
    for (int i = 0; i < 300; ++i) {
        const double angle = 2 * std::numbers::pi * i / 120;
        const double radius = 100 + i * 0.8;
        view.points.push_back({960 + radius * std::cos(angle), 540 + radius * std::sin(angle) * 0.8});
    }
    return view;
}

// One redraw of the whole overlay, as every pointer move causes while drawing.
void BM_LiveTrailRedraw1920x1080With300Points(benchmark::State& state) {
    const CircleTrailView view = liveTrail();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        paintTrail(cr, view.drawing(), 1080);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_LiveTrailRedraw1920x1080With300Points)->Unit(benchmark::kMillisecond);

// What a pointer move repaints in the trail window: the box of the newest segment only, as GtkTrailSurface clips
// it, beside the whole redraw above.
void BM_LiveTrailRepaintOfTheLastMoveWith300Points(benchmark::State& state) {
    const CircleTrailView view = liveTrail();
    CircleTrailView before = view;
    before.points.pop_back();
    const auto box = GtkTrailSurface::changedExtent(before.drawing(), view.drawing(), 1080);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -box.x, -box.y);
    for (auto _ : state) {
        paintTrail(cr, view.drawing(), 1080);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["box_pixels"] = double(box.width * box.height);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_LiveTrailRepaintOfTheLastMoveWith300Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbel
