#pragma once

#include "capture/ScreenCaptureError.h"
#include "platform/Bitmap.h"
#include "platform/Codecs.h"
#include "platform/Imaging.h"
#include "platform/ScreenCapture.h"
#include "platform/Screens.h"
#include "platform/ScreenshotTool.h"

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace orbel {

// The image data URL ("data:image/png;base64,…") of a capture, or why there is none.
using CaptureResult = std::variant<std::string, ScreenCaptureError>;

// Turns a loop into a cropped, marked PNG of the screen around it. Each capture stands alone: it keeps nothing
// afterwards and two may run at once.
class RegionCapture {
public:
    struct Roles {
        ScreenCapture* screenCapture;
        ScreenshotTool* tool;
        Imaging* imaging;
        Codecs* codecs;
        Screens* screens;
        std::filesystem::path temporaryFolder;  // where the tool writes its file
    };

    explicit RegionCapture(Roles roles) : roles_(std::move(roles)) {}
    RegionCapture(ScreenCapture& screenCapture, ScreenshotTool& tool, Imaging& imaging, Codecs& codecs,
                  Screens& screens);

    // `done` runs on the main loop once, after this call has returned. `pixelsTaken`, when given, runs before it as
    // soon as the screen's pixels are read (windows shown from then on are not in the picture), so that the picture
    // can be encoded while the user already sees what comes next; it does not run when no pixels were read.
    void captureCircledRegion(const Rect& loop, const Screen& screen, std::function<void(CaptureResult)> done,
                              std::function<void()> pixelsTaken = {}) const;

    // Runs the screenshot tool for a rectangle in tool coordinates; none when it gives no picture. Blocks while the
    // tool runs. Its file is gone afterwards, whatever happened.
    std::optional<Bitmap> captureWithTool(const Rect& toolRectangle) const;

    // The picture with the circle mark drawn around the normalised loop; unchanged when drawing is impossible.
    Bitmap markCircledArea(Bitmap image, const Rect& normalisedLoop) const;

private:
    struct Task;

    static void onContent(std::shared_ptr<const Task> task, std::variant<ShareableContent, PlatformError> content);
    static void fallbackA(std::shared_ptr<const Task> task, const std::string& error);
    static std::optional<Bitmap> toolPicture(const std::shared_ptr<const Task>& task, const Rect& crop);
    static void finish(std::shared_ptr<const Task> task, Bitmap image, const Rect& normalisedLoop,
                       const std::string& encodingFailure);

    Roles roles_;
};

}  // namespace orbel
