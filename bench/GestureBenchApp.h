#pragma once

#include "app/AppDelegate.h"
#include "backends/linux/LinuxPlatform.h"

#include <memory>
#include <utility>

namespace orbel::bench {

// The whole application as it runs on the test desktop, for the benchmarks that hold the gesture with the desktop's
// own input, and the loop they draw with it.
class GestureBenchApp {
    LinuxPlatform desktop_;

public:
    // The loop: round this centre, in this many motions.
    static constexpr double kCentreX = 640, kCentreY = 440, kRadius = 150;
    static constexpr int kMotions = 48;

    // The desktop's roles, on the command line the benchmark's main kept; launch() starts the application on them,
    // once the benchmark has set up what the application meets at its start.
    GestureBenchApp();

    // Starts the application as a returning user's, as circles are drawn day to day: the first-run window is not
    // over the loop.
    void launch();

    Platform platform = desktop_.platform();
    AppDelegate& controller() { return *controller_; }
    GlobalCircleMonitor& monitor() { return controller_->monitor(); }
    GtkAskPanelWindow& askPanelWindow();
    bool askPanelMapped();

    // Where the pointer is after `motion` of the loop's motions; 0 and kMotions are where the loop starts and ends.
    static std::pair<double, double> loopPoint(int motion);
    // Runs the main loop for `seconds`.
    static void settle(double seconds = 0.05);

private:
    std::unique_ptr<AppDelegate> controller_;
};

}  // namespace orbel::bench
