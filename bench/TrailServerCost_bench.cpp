// What drawing the trail costs the X server and the compositor per pointer move (run under
// scripts/with-test-desktop, which names their processes): a loop drawn move by move at the pace of a hand, shown,
// then hidden and shown again as around a capture. Side by side with a whole-screen overlay repainted whole on every
// move, as the trail once was. The loop keeps its size on any screen: ORBEL_TEST_X11_SIZE=1920x1080 measures it on a
// larger one.
#include "ProcessUsage.h"
#include "gesture/CircleTrailView.h"
#include "backends/gtk/trail/CairoTrailPainter.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/trail/GtkTrailSurface.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace orbel {
namespace {

constexpr int kMoves = 90;
constexpr double kMoveSeconds = 0.01;  // about the pace of pointer events from a hand

// The test screen, in GDK's pixels and the trail's points alike (scale 1).
Rect screenFrame() {
    GdkRectangle area{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
    return {0, 0, double(area.width), double(area.height)};
}

pid_t pidFrom(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? pid_t(std::atoi(value)) : 0;
}

// The overlay as it was: one window over the whole screen, repainted whole for each drawing.
class WholeScreenOverlay final : public TrailSurface {
public:
    WholeScreenOverlay() : window_(gtk_window_new(GTK_WINDOW_POPUP)), screen_(screenFrame()) {
        gtk_widget_set_app_paintable(window_, TRUE);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_)))
            gtk_widget_set_visual(window_, rgba);
        gtk_window_move(GTK_WINDOW(window_), 0, 0);
        gtk_window_resize(GTK_WINDOW(window_), int(screen_.width), int(screen_.height));
        g_signal_connect(window_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) {
                             auto* overlay = static_cast<WholeScreenOverlay*>(data);
                             paintTrail(cr, overlay->drawing_, overlay->screen_.height);
                             return TRUE;
                         }),
                         this);
    }
    ~WholeScreenOverlay() override { gtk_widget_destroy(window_); }
    Rect frame() const override { return screen_; }
    void setFrame(const Rect&) override {}
    bool isVisible() const override { return gtk_widget_get_visible(window_); }
    void orderFrontRegardless() override { gtk_widget_show(window_); }
    void orderOut() override { gtk_widget_hide(window_); }
    void display(TrailDrawing drawing) override {
        drawing_ = std::move(drawing);
        gtk_widget_queue_draw(window_);
    }

private:
    GtkWidget* window_;
    Rect screen_;
    TrailDrawing drawing_;
};

void settle(double seconds) { testing::spinUntil([] { return false; }, seconds); }

void drawLoop(TrailSurface& surface) {
    const Rect screen = surface.frame();
    CircleTrailView view;
    for (int i = 0; i <= kMoves; ++i) {
        const double angle = 2 * std::numbers::pi * i / kMoves;
        view.points.push_back(
            {screen.width / 2 + 274 * std::cos(angle), screen.height / 2 + 172 * std::sin(angle)});
        if (view.points.size() < 2) continue;
        surface.display(view.drawing());
        if (!surface.isVisible()) surface.orderFrontRegardless();
        settle(kMoveSeconds);
    }
    view.loopPoints = view.points;
    view.finalized = true;
    surface.display(view.drawing());
    settle(0.05);
    // Around the capture: hidden for the grab, shown again with the ask panel.
    surface.orderOut();
    settle(0.05);
    surface.orderFrontRegardless();
    settle(0.05);
    surface.display({});
    surface.orderOut();
    settle(0.1);
}

void TrailCostPerMove(benchmark::State& state, bool wholeScreen) {
    const pid_t server = pidFrom("ORBEL_TEST_XSERVER_PID");
    const pid_t compositor = pidFrom("ORBEL_TEST_COMPOSITOR_PID");
    if (!server) {
        state.SkipWithError("run under scripts/with-test-desktop");
        return;
    }
    std::unique_ptr<TrailSurface> surface;
    if (wholeScreen) {
        surface = std::make_unique<WholeScreenOverlay>();
    } else {
        surface = std::make_unique<GtkTrailSurface>(testing::windowPlacement(), screenFrame());
    }
    double serverSeconds = 0, compositorSeconds = 0;
    int moves = 0;
    for (auto _ : state) {
        const double serverStart = bench::ProcessUsage::cpuSeconds(server);
        const double compositorStart = compositor ? bench::ProcessUsage::cpuSeconds(compositor) : 0;
        drawLoop(*surface);
        serverSeconds += bench::ProcessUsage::cpuSeconds(server) - serverStart;
        if (compositor) compositorSeconds += bench::ProcessUsage::cpuSeconds(compositor) - compositorStart;
        moves += kMoves;
    }
    state.counters["xserver_ms_per_move"] = 1000 * serverSeconds / moves;
    state.counters["compositor_ms_per_move"] = 1000 * compositorSeconds / moves;
}
BENCHMARK_CAPTURE(TrailCostPerMove, TrailSurface, false)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrailCostPerMove, WholeScreenOverlay, true)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
