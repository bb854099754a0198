#pragma once

#include "backends/freedesktop/PortalScreenshot.h"
#include "backends/gnome/ShellExtension.h"
#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"

namespace orbel {

// Screenshots by the shell extension: the shell paints the region without the cursor and without any window of
// this process, answers, and then writes the PNG into a pipe of ours, so that our windows may show again while it
// is encoded. Without the extension, the
// desktop portal's picture of the whole screen, cropped (our windows and the cursor may be in it). Displays are
// GDK's monitors (display ID = monitor index, sizes in points); the windows left out are always all of ours, so
// none is listed.
class ShellScreenCapture final : public ScreenCapture {
public:
    ShellScreenCapture(MainLoop& mainLoop, ShellExtension& extension) : mainLoop_(mainLoop), extension_(extension) {}

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) override;
    std::int64_t processIdentifier() const override;

    // The picture drawn at exactly width × height.
    static Bitmap resize(Bitmap picture, int width, int height);
    // The part `region` of a picture of the whole desktop `desktop` (both in desktop points), drawn at exactly
    // width × height.
    static std::variant<Bitmap, PlatformError> crop(const std::vector<std::uint8_t>& png, const Rect& desktop,
                                                    const Rect& region, int width, int height);

private:
    MainLoop& mainLoop_;
    ShellExtension& extension_;
    PortalScreenshot portal_;
};

}  // namespace orbel
