#pragma once

#include "ServiceProcess.h"
#include "hud/TranslateHudPanel.h"
#include "backends/gtk/GdkScreens.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::bench {

// The HUD as the application makes it (its web data in a folder of its own), signed in to the development
// service, with the processes it runs on: this one, and the web and network processes WebKit started for it.
class HudBenchRig {
public:
    // With `forceGl` the page is drawn through GL compositing, whatever the machine has.
    explicit HudBenchRig(bool forceGl = false);

    // Whether the page announced itself and WebKit's processes were found.
    bool ready() const { return web_ && network_; }
    pid_t webProcess() const { return web_; }
    pid_t networkProcess() const { return network_; }

    // Shows the HUD beside a loop with the capture of this circle, leaves it shown while the answer arrives, hides
    // it, and lets the page settle.
    void circle(int number);

    // The service the rigs sign in to, made once by main.
    static void startService();
    static void stopService();

private:
    GlibMainLoop mainLoop_;
    GdkScreens screens_{testing::windowPlacement()};
    GlibCodecs codecs_;
    devservice::testing::TempDir webData_;
    std::shared_ptr<TranslateHudPanel> panel_;
    pid_t web_ = 0, network_ = 0;
};

// A capture as the pipeline delivers it (920 × 637 PNG, about 0.8 MB as a data URL), different for every circle
// as real captures are.
std::string captureDataUrl(int circle);

// The middle value (the upper of the two middle ones for an even count).
double median(std::vector<double> values);

// Runs the main loop for `seconds` without polling it, so that this process wakes only for what it has to do.
void idleFor(double seconds);

// Context switches per second of each process over the same `seconds` of idling.
std::vector<double> wakeupsPerSecond(const std::vector<pid_t>& processes, double seconds);

}  // namespace orbel::bench
