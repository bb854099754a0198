// Capture timings on headless sway (run under scripts/with-test-desktop --wayland): the pipeline from the
// screencopy of a 1040 × 720 region to the data URL, the screencopy alone, and grim as a process beside them.
// The compositor copies the next frame it draws, so a capture on an idle output is served at once while captures
// back to back wait for the output's refresh; both are timed.
#include "capture/RegionCapture.h"
#include "backends/freedesktop/CommandScreenshotTool.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/gtk/PngEncoder.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/wayland/WaylandScreenCapture.h"

#include "DesktopBenchMain.h"
#include "WorkedCapture.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

namespace orbel {
namespace {

struct Desktop {
    GlibMainLoop mainLoop;
    GdkScreens screens{testing::windowPlacement()};
    WaylandScreenCapture capture{mainLoop};
    CommandScreenshotTool tool;
    CairoImaging imaging;
    GlibCodecs codecs;
    RegionCapture region{capture, tool, imaging, codecs, screens};
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

// Leaves the output idle for more than a refresh, as it is when a person lets go of Alt.
void letTheOutputIdle(benchmark::State& state) {
    state.PauseTiming();
    testing::spinUntil([] { return false; }, 0.04);
    state.ResumeTiming();
}

void WaylandCaptureToDataUrl(benchmark::State& state) {
    Desktop& d = desktop();
    const ScreenshotRequest request = bench::workedCaptureRequest();
    const bool idle = state.range(0) == 1;
    for (auto _ : state) {
        if (idle) letTheOutputIdle(state);
        auto grabbed = d.capture.grab(request);
        if (!std::holds_alternative<Bitmap>(grabbed)) {
            state.SkipWithError(std::get<PlatformError>(grabbed).description.c_str());
            break;
        }
        benchmark::DoNotOptimize(bench::workedCaptureDataUrl(d.region, d.codecs, std::move(std::get<Bitmap>(grabbed))));
    }
    state.SetLabel(idle ? "idle output" : "back to back");
}
BENCHMARK(WaylandCaptureToDataUrl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

void WaylandScreencopy(benchmark::State& state) {
    Desktop& d = desktop();
    ScreenshotRequest request = bench::workedCaptureRequest();
    request.width = 1040;  // unscaled, to time the copy alone
    request.height = 720;
    for (auto _ : state) {
        letTheOutputIdle(state);
        benchmark::DoNotOptimize(d.capture.grab(request));
    }
    state.SetLabel("screencopy 1040x720, idle output");
}
BENCHMARK(WaylandScreencopy)->Unit(benchmark::kMillisecond)->MinTime(2);

// The anchor: grim as a process, writing the PNG of the same region.
void GrimProcess(benchmark::State& state) {
    const ScreenshotRequest request = bench::workedCaptureRequest();
    const std::string command = "grim -g '" + std::to_string(int(request.sourceRect.x)) + "," +
                                std::to_string(int(request.sourceRect.y)) + " " +
                                std::to_string(int(request.sourceRect.width)) + "x" +
                                std::to_string(int(request.sourceRect.height)) + "' - > /dev/null";
    for (auto _ : state) {
        letTheOutputIdle(state);
        if (testing::shell(command) != 0) {
            state.SkipWithError("grim failed");
            break;
        }
    }
    state.SetLabel("grim -g, PNG");
}
BENCHMARK(GrimProcess)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) { return orbel::bench::runOverTestPicture(argc, argv); }
