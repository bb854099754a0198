/*
 * Builds a signed-in HUD in this process and drives it through timed circles while the GLib main
 * loop keeps turning. startService has to run before a rig is made, because the constructor takes
 * its base URL from the shared service and its sign-in callback reads the shared token. WebKit's
 * processes are found by comparing process lists from before and after the load. The waits in
 * circle and wakeupsPerSecond go through idleFor, so events are handled meanwhile.
 */
#include "HudBenchRig.h"

#include "ProcessUsage.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/gtk/WebKitLibraryViews.h"
#include "backends/gtk/hud/GtkHudWindow.h"
#include "backends/gtk/PngEncoder.h"
#include "backends/testing/TestPicture.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <optional>

namespace orbel::bench {

namespace {

constexpr double kShownSeconds = 2.0;  // the answer arrives and the page settles
constexpr double kHiddenSeconds = 1.0;
const Rect kLoop{500, 300, 200, 100};

std::unique_ptr<devservice::testing::TempDir> gServiceData;
std::unique_ptr<devservice::testing::ServiceProcess> gService;
std::string gToken;

// descendantsNamed reports pids in ascending order, so among several newcomers the lowest wins; 0
// means none appeared.
pid_t newDescendant(const std::vector<pid_t>& before, const char* name) {
    for (pid_t pid : ProcessUsage::descendantsNamed(getpid(), name)) {
        if (std::find(before.begin(), before.end(), pid) == before.end()) return pid;
    }
    return 0;
}

}  // namespace

void HudBenchRig::startService() {
    gServiceData = std::make_unique<devservice::testing::TempDir>();
    gService = std::make_unique<devservice::testing::ServiceProcess>(gServiceData->path());
    gToken = gService->signIn("bench@example.com");
}

void HudBenchRig::stopService() {
    // The service goes before the folder it was given for its data.
    gService.reset();
    gServiceData.reset();
}

HudBenchRig::HudBenchRig(bool forceGl) {
    // Process names as the kernel keeps them, cut to 15 characters.
    const auto webBefore = ProcessUsage::descendantsNamed(getpid(), "WebKitWebProces");
    // Both lists must be taken before the view exists; otherwise its own processes would count as
    // old and newDescendant would miss them.
    const auto networkBefore = ProcessUsage::descendantsNamed(getpid(), "WebKitNetworkPr");
    auto window = std::make_unique<GtkHudWindow>(testing::windowPlacement(),
                                                 WebKitLibraryViews().createHudView({"orbelHud", webData_.path(), {}}));
    if (forceGl) {
        auto* view = WEBKIT_WEB_VIEW(window->hudWebView().widget());
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    }
    panel_ = TranslateHudPanel::create({mainLoop_, screens_, codecs_}, std::move(window), gService->baseUrl(),
                                       [](const std::string&) { return std::optional<std::string>(gToken); });
    // The page loads when the panel is made, long before it is first shown.
    testing::spinUntil([&] { return panel_->hudLoaded(); }, 15);
    idleFor(1.0);
    // Leaving both pids at 0 makes ready() false, which the benchmarks test before measuring.
    if (!panel_->hudLoaded()) return;
    web_ = newDescendant(webBefore, "WebKitWebProces");
    network_ = newDescendant(networkBefore, "WebKitNetworkPr");
}

void HudBenchRig::circle(int number) {
    panel_->showExplanation(captureDataUrl(number), "Why?", kLoop, *screens_.mainScreen());
    idleFor(kShownSeconds);
    panel_->hideHud();
    idleFor(kHiddenSeconds);
}

std::string captureDataUrl(int circle) {
    static const Bitmap picture = testing::textAndPhotoPicture(920, 637);
    // The copy keeps the static picture unmarked. Bits of the number colour 32 pixels, repeating
    // after 16: circle 5 (binary 101) blackens x = 0, 2, 16 and 18.
    Bitmap capture = picture;
    // A mark of its own in a corner: the rest stays as large and as hard to compress.
    for (int x = 0; x < 32; ++x) capture.at(x, 0) = (circle >> (x % 16) & 1) ? 0xFF000000u : 0xFFFFFFFFu;
    GlibCodecs codecs;
    return "data:image/png;base64," + codecs.base64Encode(*encodePng(capture));
}

double median(std::vector<double> values) {
    // Needs at least one value. For {4, 1, 3, 2} index 2 is put in place, giving 3.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void idleFor(double seconds) {
    bool done = false;
    // The callback writes to a local, so the loop below must not end before it has fired;
    // G_SOURCE_REMOVE keeps it from firing again once that local is gone.
    g_timeout_add(
        guint(seconds * 1000),
        +[](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &done);
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

std::vector<double> wakeupsPerSecond(const std::vector<pid_t>& processes, double seconds) {
    ContextSwitchRecorder recorder(processes);
    idleFor(seconds);
    std::vector<double> rates;
    for (long switches : recorder.stop()) rates.push_back(double(switches) / seconds);
    return rates;
}

}  // namespace orbel::bench
