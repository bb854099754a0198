#pragma once

#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"
#include "backends/gtk/CairoImaging.h"
#include "backends/x11/XcbWindowQueries.h"
#include "backends/x11/RootWindowGrabber.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbel {

// Screenshots of the X11 desktop. Displays are GDK's monitors (display ID = monitor index, sizes in points); windows
// are this application's visible toplevels and the window manager's clients, each with the process that claims
// it (_NET_WM_PID). A screenshot reads the root window at the monitor's scale into shared memory, reports the
// pixels taken, and scales them with cairo to the requested size on a worker thread, straight from the shared
// segment. Excluded windows of this application that cross the rectangle stay in place where a compositor runs,
// and what lies beneath them is read from the other windows' pixmaps; where that cannot be done they are hidden
// for the grab and shown again, the grab waiting briefly so that what lies beneath is repainted first. Needs GTK
// on X11.
class X11ScreenCapture final : public ScreenCapture {
public:
    explicit X11ScreenCapture(MainLoop& mainLoop);
    ~X11ScreenCapture() override;

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) override;
    std::int64_t processIdentifier() const override;

    // The content as it is now.
    std::variant<ShareableContent, PlatformError> currentContent();
    // The grab and scaling of a request, at once, hiding nothing.
    std::variant<Bitmap, PlatformError> grab(const ScreenshotRequest& request);
    RootWindowGrabber* grabber();

    // Time given to the compositor or the windows beneath to repaint after hiding this application's windows.
    static constexpr double kRepaintWait = 0.06;

private:
    struct RootRect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    XcbWindowQueries& windowQueries();
    // The request's rectangle in root pixels, or why it cannot be read.
    std::variant<RootRect, PlatformError> rootRect(const ScreenshotRequest& request) const;
    // Opaque pixels to be scaled, rows `width` apart, kept alive by `owner` where they are not lent.
    struct Source {
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        std::shared_ptr<const Bitmap> owner;
    };

    // At the root's own size: lent from the shared segment where it can be (none owns them then, and the segment is
    // to be given back once they are scaled), else copied. With `windows`, the pixels they cover show what lies
    // beneath them; none, with nothing lent, when that cannot be known.
    std::optional<std::variant<Source, PlatformError>> grabBeneath(const ScreenshotRequest& request,
                                                                   const std::vector<unsigned long>& windows);
    // Reads into the shared segment, reporting `taken` while the server reads, and scales on a worker; false,
    // having done nothing, when the segment is not to be had.
    bool grabInPlace(const ScreenshotRequest& request, std::function<void()>& taken, ImageCompletion& done);
    // Reports `taken`, then scales on a worker thread to the request's size for `done`.
    void scaleOnWorker(Source source, const ScreenshotRequest& request, std::function<void()> taken,
                       ImageCompletion done);
    // Delivers a picture grabbed at once: `taken` first when there is one.
    void deliver(std::variant<Bitmap, PlatformError> image, std::function<void()> taken, ImageCompletion done);

    MainLoop& mainLoop_;
    std::unique_ptr<RootWindowGrabber> grabber_;
    std::unique_ptr<XcbWindowQueries> windowQueries_;
    // Other windows' pixels, read when ours are taken out of a picture.
    std::unique_ptr<SharedImage> opaqueWindows_;
    std::unique_ptr<SharedImage> translucentWindows_;
};

}  // namespace orbel
