#pragma once

#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"
#include "platform/linux/CairoImaging.h"
#include "platform/linux/RootWindowGrabber.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// Screenshots of the X11 desktop. Displays are GDK's monitors (display ID = monitor index, sizes in points); windows
// are this application's visible toplevels and the window manager's clients, each with the process that claims
// it (_NET_WM_PID). A screenshot reads the root window at the monitor's scale and scales the pixels with cairo to
// the requested size. Excluded windows of this application that cross the rectangle stay in place where a
// compositor runs, and what lies beneath them is read from the other windows' pixmaps; where that cannot be done
// they are hidden for the grab and shown again, the grab waiting briefly so that what lies beneath is repainted
// first. Needs GTK on X11.
class X11ScreenCapture final : public ScreenCapture {
public:
    explicit X11ScreenCapture(MainLoop& mainLoop);
    ~X11ScreenCapture() override;

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, ImageCompletion done) override;
    std::int64_t processIdentifier() const override;

    // The content as it is now.
    std::variant<ShareableContent, PlatformError> currentContent() const;
    // The grab and scaling of a request, at once, hiding nothing.
    std::variant<Bitmap, PlatformError> grab(const ScreenshotRequest& request);
    RootWindowGrabber* grabber();

    // Time given to the compositor or the windows beneath to repaint after hiding this application's windows.
    static constexpr double kRepaintWait = 0.06;

private:
    // With `windows`, the pixels they cover show what lies beneath them; none when that cannot be known.
    std::optional<std::variant<Bitmap, PlatformError>> grabBeneath(const ScreenshotRequest& request,
                                                                   const std::vector<unsigned long>& windows);

    MainLoop& mainLoop_;
    CairoImaging imaging_;
    std::unique_ptr<RootWindowGrabber> grabber_;
};

}  // namespace orbel
