/*
 * Runs the application on the desktop platform and works out the circular loop that benchmarks
 * draw; launch() creates the controller, so it must precede controller() and monitor().
 */
#include "GestureBenchApp.h"

#include "DesktopBenchMain.h"
#include "app/Settings.h"
#include "backends/testing/DesktopTesting.h"

#include <gtk/gtk.h>

#include <cmath>
#include <numbers>

namespace orbel::bench {

GestureBenchApp::GestureBenchApp() : desktop_(commandLineCount(), commandLine()) {}

void GestureBenchApp::launch() {
    Settings(platform.system.defaults).setOnboardingCompleted();
    controller_ = std::make_unique<AppDelegate>(platform);
    controller_->applicationDidFinishLaunching();
}

GtkAskPanelWindow& GestureBenchApp::askPanelWindow() {
    return dynamic_cast<GtkAskPanelWindow&>(platform.windows.askPanelWindow);
}

// False as well while there is no native window to ask.
bool GestureBenchApp::askPanelMapped() {
    auto* widget = static_cast<GtkWidget*>(askPanelWindow().nativeWindow());
    return widget && gtk_widget_get_mapped(widget);
}

// Motion 12 of 48 is a quarter turn, giving (640, 590), below the centre on screen.
std::pair<double, double> GestureBenchApp::loopPoint(int motion) {
    const double angle = 2 * std::numbers::pi * motion / kMotions;
    return {kCentreX + kRadius * std::cos(angle), kCentreY + kRadius * std::sin(angle)};
}

// The condition never holds, so the wait lasts the whole time.
void GestureBenchApp::settle(double seconds) { testing::spinUntil([] { return false; }, seconds); }

}  // namespace orbel::bench
