// The wait a user sees on a real X display (run under scripts/with-test-desktop): from releasing Alt after drawing a
// circle to the X server mapping the ask panel, through the whole application as it runs: the monitor's loop
// detection, the controller, the real capture and the panel's window. Whatever of the capture follows the panel
// (scaling, marking, PNG and Base64 encoding) is waited for, untimed, before the next circle; the page faults count
// the whole circle.
#include "DesktopBenchMain.h"
#include "app/AppDelegate.h"
#include "app/Settings.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/linux/LinuxPlatform.h"

#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// After the benchmark library, whose names Xlib's macros would clobber.
#include <X11/Xlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace orbel {
namespace {

// A loop whose crop with its context is 1040 × 720 pixels, delivered at 920 × 637: the capture pipeline's own size.
constexpr double kCentreX = 640, kCentreY = 440, kRadiusX = 274, kRadiusY = 172;

// Page faults of the whole process (its worker threads too) so far.
long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void warpPointer(double x, double y) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, int(std::lround(x)), int(std::lround(y)));
    XSync(display, False);
}

// Alt held, the pointer taken once around the loop, each position handed to the monitor as it moves.
void drawCircle(GlobalCircleMonitor& monitor) {
    warpPointer(kCentreX + kRadiusX, kCentreY);
    monitor.handleMonitoredEvent({EventType::flagsChanged, 0, Modifier::option});
    constexpr int kSteps = 90;
    for (int i = 1; i <= kSteps; ++i) {
        const double angle = 2 * std::numbers::pi * i / kSteps;
        warpPointer(kCentreX + kRadiusX * std::cos(angle), kCentreY + kRadiusY * std::sin(angle));
        monitor.handleMonitoredEvent({EventType::mouseMoved, 0, Modifier::option});
    }
}

// Timed from handing the monitor the Alt release (the flags-changed event that ends the gesture) to GTK's map-event
// of the ask panel, which it emits on the server's MapNotify.
void AltReleaseToAskPanelMapped(benchmark::State& state) {
    LinuxPlatform desktop(bench::commandLineCount(), bench::commandLine());
    Platform platform = desktop.platform();
    // A returning user, as circles are drawn day to day: the first-run window is not over the loop.
    Settings(platform.system.defaults).setOnboardingCompleted();
    AppDelegate controller(platform);
    controller.applicationDidFinishLaunching();
    GlobalCircleMonitor& monitor = controller.monitor();
    auto& panelWindow = dynamic_cast<GtkAskPanelWindow&>(platform.windows.askPanelWindow);
    auto settle = [] { testing::spinUntil([] { return false; }, 0.1); };
    settle();

    // Once untimed: the panel's window is built on its first showing.
    drawCircle(monitor);
    monitor.handleMonitoredEvent({EventType::flagsChanged, 0, 0});
    if (!testing::spinUntil([&] { return panelWindow.nativeWindow() && panelWindow.isVisible(); })) {
        state.SkipWithError("the ask panel did not appear");
        return;
    }
    auto* widget = static_cast<GtkWidget*>(panelWindow.nativeWindow());
    bool mapped = false;
    g_signal_connect(widget, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer flag) -> gboolean {
                         *static_cast<bool*>(flag) = true;
                         return FALSE;
                     }),
                     &mapped);

    long faults = 0;
    std::vector<double> waits;  // a busy machine's outliers move the mean, not the median
    for (auto _ : state) {
        state.PauseTiming();
        controller.askPanel().closePanel();
        testing::spinUntil([&] { return !gtk_widget_get_mapped(widget); });
        drawCircle(monitor);
        settle();  // the trail painted and the pointer's own events handled, as when a user lets go
        mapped = false;
        const long faultsBefore = pageFaults();
        state.ResumeTiming();

        const auto released = std::chrono::steady_clock::now();
        monitor.handleMonitoredEvent({EventType::flagsChanged, 0, 0});
        while (!mapped) g_main_context_iteration(nullptr, TRUE);
        waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released).count());

        // The rest of the circle, untimed: the picture encoded behind the shown panel.
        state.PauseTiming();
        testing::spinUntil([&] { return !controller.capturePending(); });
        faults += pageFaults() - faultsBefore;
        state.ResumeTiming();
    }
    state.counters["page_faults_per_circle"] = double(faults) / double(state.iterations());
    std::nth_element(waits.begin(), waits.begin() + std::ptrdiff_t(waits.size() / 2), waits.end());
    if (!waits.empty()) state.counters["median_ms"] = waits[waits.size() / 2];
    if (const auto& image = controller.latestCapturedImage()) state.counters["data_url_bytes"] = double(image->size());
}
BENCHMARK(AltReleaseToAskPanelMapped)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace orbel

int main(int argc, char** argv) { return orbel::bench::runOverTestPicture(argc, argv); }
