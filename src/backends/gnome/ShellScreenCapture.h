#pragma once

#include "backends/gnome/ShellExtension.h"
#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"

namespace orbel {

// Screenshots by the shell extension: the shell paints the region without the cursor and without any window of
// this process, and hands the PNG over as a descriptor to a file without a name. Displays are GDK's monitors
// (display ID = monitor index, sizes in points); the windows left out are always all of ours, so none is listed.
class ShellScreenCapture final : public ScreenCapture {
public:
    ShellScreenCapture(MainLoop& mainLoop, ShellExtension& extension) : mainLoop_(mainLoop), extension_(extension) {}

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) override;
    std::int64_t processIdentifier() const override;

    // The PNG behind the descriptor, drawn at exactly width × height (the descriptor is closed).
    static std::variant<Bitmap, PlatformError> decode(int fd, int width, int height);

private:
    MainLoop& mainLoop_;
    ShellExtension& extension_;
};

}  // namespace orbel
