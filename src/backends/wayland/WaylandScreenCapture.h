#pragma once

#include "platform/MainLoop.h"
#include "platform/ScreenCapture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct zwlr_screencopy_manager_v1;

namespace orbel {

class LayerShellPlacement;

// Screenshots of a wlroots compositor's outputs by wlr-screencopy, on GTK's own Wayland connection (on KWin, which
// has none, by its ScreenShot2 interface). Displays are
// GDK's monitors (display ID = monitor index, sizes in points); the only windows that can be known are this
// application's visible toplevels, each named by windowID(). A screenshot asks every output that the rectangle
// crosses for its part at the output's own scale, without the cursor, and composes the parts into the requested
// size. The compositor cannot leave windows out, so the excluded ones of this application that could show in the
// rectangle are taken off the screen first, once the compositor has named the buffers it wants: their unmapping
// and the copy then reach it together, and the one frame it draws next is the one copied.
class WaylandScreenCapture final : public ScreenCapture {
public:
    // Hides the excluded windows as GTK hides them (plain toplevels and layer-shell surfaces alike) and shows them
    // again; those the placement knows to show nothing in the rectangle stay.
    explicit WaylandScreenCapture(MainLoop& mainLoop, const LayerShellPlacement* placement = nullptr);
    ~WaylandScreenCapture() override;
    WaylandScreenCapture(const WaylandScreenCapture&) = delete;
    WaylandScreenCapture& operator=(const WaylandScreenCapture&) = delete;

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) override;
    std::int64_t processIdentifier() const override;

    // Runs `then` once the copies under way are in, whether they succeeded or not (at once when none is).
    void whenCopied(std::function<void()> then);

    // The ID under which a window of this application is listed and excluded.
    static std::uint64_t windowID(const void* gdkWindow);
    // The content as it is now.
    std::variant<ShareableContent, PlatformError> currentContent();
    // The grab and scaling of a request, at once, hiding nothing.
    std::variant<Bitmap, PlatformError> grab(const ScreenshotRequest& request);

    // The copies of one request, and the memory they are copied into (defined with the code).
    struct Grab;
    struct ShmBuffer;

private:
    // Sends the copy requests of every output the request crosses; their events go to `queue` (GTK's own when
    // null, so that GTK's main loop delivers them).
    std::variant<std::shared_ptr<Grab>, PlatformError> startGrab(const ScreenshotRequest& request, wl_event_queue* queue);
    std::shared_ptr<Grab> startKWinGrab(std::shared_ptr<Grab> grab, bool waiting);
    bool bindGlobals();
    bool copying() const;
    void copied();

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);

    MainLoop& mainLoop_;
    const LayerShellPlacement* placement_;
    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    bool bound_ = false;
    // KWin offers no screencopy, but its own screenshot interface; it is known by its plasma-shell global.
    bool kwin_ = false;
    // Grabs under way, cancelled when this goes before they end.
    std::vector<std::weak_ptr<Grab>> grabs_;
    std::vector<std::shared_ptr<ShmBuffer>> buffers_;
    std::vector<std::function<void()>> afterCopies_;
};

}  // namespace orbel
