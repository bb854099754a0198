/*
 * Supplies the benchmarks' fixed capture request and the marking and encoding that follow its
 * grab.
 */
#include "WorkedCapture.h"

#include "DesktopBenchMain.h"
#include "backends/gtk/PngEncoder.h"

#include <gtk/gtk.h>

namespace orbel::bench {

ScreenshotRequest workedCaptureRequest() {
    // Dividing by the scale keeps the crop at 1040 × 720 pixels: at scale 2 it asks for 520 × 360.
    const double s = gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
    return {0, {kPictureLeft / s + 10, kPictureTop / s + 10, 1040 / s, 720 / s}, 920, 637, {}};
}

std::string workedCaptureDataUrl(const RegionCapture& region, const Codecs& codecs, Bitmap grabbed) {
    const Bitmap marked = region.markCircledArea(std::move(grabbed), kWorkedCaptureLoop);
    std::string url = "data:image/png;base64,";
    codecs.appendBase64(url, *encodePng(marked));
    return url;
}

}  // namespace orbel::bench
