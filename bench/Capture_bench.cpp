// Capture and ask panel timings on a real X display (run under scripts/with-test-desktop):
// the pipeline from the grab to the data URL for a 1040 × 720 pixel crop of text and photo, beside scrot as a process
// for the same crop, and the time from showing the ask panel to the X server mapping it.
#include "ask/CircleAskPanel.h"
#include "capture/CaptureGeometry.h"
#include "capture/RegionCapture.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/freedesktop/CommandScreenshotTool.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gtk/ask/GtkAskPanelWindow.h"
#include "backends/gtk/PngEncoder.h"
#include "backends/testing/TestPicture.h"
#include "backends/x11/X11EventMonitors.h"
#include "backends/x11/X11ScreenCapture.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace orbel {
namespace {

constexpr int kLeft = 40;
constexpr int kTop = 40;

struct Desktop {
    GlibMainLoop mainLoop;
    GdkScreens screens{testing::windowPlacement()};
    X11ScreenCapture capture{mainLoop};
    CommandScreenshotTool tool;
    CairoImaging imaging;
    GlibCodecs codecs;
    RegionCapture region{capture, tool, imaging, codecs, screens};
    X11Session session;
    X11EventMonitors eventMonitors{session};
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

// The worked example's crop at the display's scale: 1040 × 720 pixels delivered at 920 × 637.
ScreenshotRequest workedRequest() {
    const double s = gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
    return {0, {kLeft / s + 10, kTop / s + 10, 1040 / s, 720 / s}, 920, 637, {}};
}

const Rect kWorkedNormalisedLoop{160.0 / 520, 130.0 / 360, 200.0 / 520, 100.0 / 360};

void CapturePipelineGrabToDataUrl(benchmark::State& state) {
    Desktop& d = desktop();
    const ScreenshotRequest request = workedRequest();
    for (auto _ : state) {
        auto grabbed = d.capture.grab(request);
        Bitmap marked = d.region.markCircledArea(std::move(std::get<Bitmap>(grabbed)), kWorkedNormalisedLoop);
        auto png = encodePng(marked);
        std::string url = "data:image/png;base64,";
        d.codecs.appendBase64(url, *png);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(CapturePipelineGrabToDataUrl)->Unit(benchmark::kMillisecond)->MinTime(2);

// The anchor, in the same run: the fallback screenshot tool as a process, writing a PNG of the same crop.
void CaptureAnchorScrotProcess(benchmark::State& state) {
    gchar* scrot = g_find_program_in_path("scrot");
    const bool installed = scrot != nullptr;
    g_free(scrot);
    if (!installed) return state.SkipWithError("scrot is not installed");
    Desktop& d = desktop();
    const std::string rectangle = capture::toolRectangleText(workedRequest().sourceRect);
    const std::string path = std::string(g_get_tmp_dir()) + "/orbel-bench-scrot-" + std::to_string(getpid()) + ".png";
    for (auto _ : state) {
        if (d.tool.captureRectangle(rectangle, path) != 0) return state.SkipWithError("scrot failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(CaptureAnchorScrotProcess)->Unit(benchmark::kMillisecond)->Iterations(8);

void CaptureSteps(benchmark::State& state) {
    Desktop& d = desktop();
    ScreenshotRequest request = workedRequest();
    const int step = int(state.range(0));
    request.width = 1040;  // unscaled, to time the grab alone
    request.height = 720;
    const Bitmap sample = std::get<Bitmap>(d.capture.grab(request));
    const Bitmap scaled = *d.imaging.scaled(sample, 920, 637);
    const std::string png = *encodePng(scaled);
    for (auto _ : state) {
        switch (step) {
            case 0:
                benchmark::DoNotOptimize(d.capture.grab(request));
                break;
            case 1:
                benchmark::DoNotOptimize(d.imaging.scaled(sample, 920, 637));
                break;
            case 2:
                benchmark::DoNotOptimize(d.region.markCircledArea(scaled, kWorkedNormalisedLoop));
                break;
            case 3:
                benchmark::DoNotOptimize(encodePng(scaled));
                break;
            case 4:
                benchmark::DoNotOptimize(d.codecs.base64Encode(png));
                break;
        }
    }
    static const char* names[] = {"grab 1040x720", "cairo scale to 920x637", "mark", "png", "base64"};
    state.SetLabel(names[step]);
    if (step == 3) state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(CaptureSteps)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// From showNearLoop to the server's MapNotify of the panel.
void AskPanelShownToMapped(benchmark::State& state) {
    Desktop& d = desktop();
    GtkAskPanelWindow window{testing::windowPlacement()};
    auto panel = CircleAskPanel::create(window, d.eventMonitors, d.mainLoop, d.screens);
    const Screen screen = *d.screens.mainScreen();
    bool mapped = false;
    panel->showNearLoop(screen, {500, 300, 200, 100});  // builds the window once
    auto* widget = static_cast<GtkWidget*>(window.nativeWindow());
    g_signal_connect(widget, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer flag) -> gboolean {
                         *static_cast<bool*>(flag) = true;
                         return FALSE;
                     }),
                     &mapped);
    for (auto _ : state) {
        state.PauseTiming();
        panel->closePanel();
        testing::spinUntil([&] { return !gtk_widget_get_mapped(widget); });
        testing::spinUntil([] { return false; }, 0.02);  // let the window manager settle
        mapped = false;
        state.ResumeTiming();
        panel->showNearLoop(screen, {500, 300, 200, 100});
        while (!mapped) g_main_context_iteration(nullptr, TRUE);
    }
}
BENCHMARK(AskPanelShownToMapped)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    orbel::testing::PictureWindow picture(orbel::testing::textAndPhotoPicture(1200, 800), orbel::kLeft, orbel::kTop);
    orbel::testing::spinUntil([] { return false; }, 1.0);  // shown and painted
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
