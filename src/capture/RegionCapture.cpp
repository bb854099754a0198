#include "capture/RegionCapture.h"

#include "capture/CaptureGeometry.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace orbel {

using namespace capture;

namespace {

constexpr Color kCircleMarkColor{0.784, 0.337, 0.259, 0.95};
constexpr const char* kOutsideDisplay = "Circled area outside display bounds";
constexpr const char* kEncodingFailed = "PNG encoding failed";
constexpr const char* kDataUrlPrefix = "data:image/png;base64,";

std::filesystem::path defaultTemporaryFolder() {
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

const ShareableDisplay* chooseDisplay(const ShareableContent& content, const Screen& screen) {
    if (content.displays.empty()) return nullptr;
    const auto number = static_cast<std::uint32_t>(screen.displayNumber);
    for (const auto& display : content.displays) {
        if (display.displayID == number) return &display;
    }
    return &content.displays.front();
}

}  // namespace

struct RegionCapture::Task {
    RegionCapture capture;
    Rect loop;
    Screen screen;
    std::function<void(CaptureResult)> done;
    std::function<void()> pixelsTaken;

    Rect primaryFrame() const {
        const auto screens = capture.roles_.screens->screens();
        return screens.empty() ? screen.frame : screens.front().frame;
    }
    void fail(const std::string& message) const { done(ScreenCaptureError::captureFailed(message)); }
};

RegionCapture::RegionCapture(ScreenCapture& screenCapture, ScreenshotTool& tool, Imaging& imaging, Codecs& codecs,
                             Screens& screens)
    : roles_{&screenCapture, &tool, &imaging, &codecs, &screens, defaultTemporaryFolder()} {}

void RegionCapture::captureCircledRegion(const Rect& loop, const Screen& screen, std::function<void(CaptureResult)> done,
                                         std::function<void()> pixelsTaken) const {
    if (!pixelsTaken) pixelsTaken = [] {};
    auto task = std::make_shared<const Task>(Task{*this, loop, screen, std::move(done), std::move(pixelsTaken)});
    roles_.screenCapture->shareableContent([task](auto content) { onContent(task, std::move(content)); });
}

void RegionCapture::onContent(std::shared_ptr<const Task> task, std::variant<ShareableContent, PlatformError> result) {
    if (auto* error = std::get_if<PlatformError>(&result)) return fallbackA(task, error->description);
    const auto& content = std::get<ShareableContent>(result);
    const ShareableDisplay* display = chooseDisplay(content, task->screen);
    if (!display) return task->done(ScreenCaptureError::noDisplay());

    const Rect local = displayLocalLoopRect(task->loop, task->screen.frame);
    const Rect crop = cropRect(local, {display->width, display->height});
    if (isTooSmallToCapture(crop)) return task->fail(kOutsideDisplay);

    const PixelSize size = outputPixelSize(crop.size(), task->screen.backingScaleFactor);
    ScreenshotRequest request{display->displayID, crop, size.width, size.height, {}};
    const std::int64_t self = task->capture.roles_.screenCapture->processIdentifier();
    for (const auto& window : content.windows) {
        if (window.owningProcessID == self) request.excludedWindowIDs.push_back(window.windowID);
    }

    const Rect normalised = normalisedLoopRect(local, crop);
    task->capture.roles_.screenCapture->captureImage(
        request, task->pixelsTaken, [task, crop, normalised](std::variant<Bitmap, PlatformError> image) {
            if (auto* bitmap = std::get_if<Bitmap>(&image))
                return finish(task, std::move(*bitmap), normalised, kEncodingFailed);
            // Fallback B: the display is known, so the crop stands; only the grab changes.
            const std::string error = std::get<PlatformError>(image).description;
            auto tool = toolPicture(task, crop);
            if (!tool) return task->fail(error);
            finish(task, std::move(*tool), normalised, kEncodingFailed);
        });
}

std::optional<Bitmap> RegionCapture::toolPicture(const std::shared_ptr<const Task>& task, const Rect& crop) {
    auto image = task->capture.captureWithTool(toolRect(crop, task->screen.frame, task->primaryFrame()));
    if (image) task->pixelsTaken();
    return image;
}

void RegionCapture::fallbackA(std::shared_ptr<const Task> task, const std::string& error) {
    // No display object: clip against the screen's own size.
    const Rect local = displayLocalLoopRect(task->loop, task->screen.frame);
    const Rect crop = cropRect(local, task->screen.frame.size());
    if (isTooSmallToCapture(crop)) return task->fail(error);
    auto image = toolPicture(task, crop);
    if (!image) return task->fail(error);
    finish(task, std::move(*image), normalisedLoopRect(local, crop), error);
}

void RegionCapture::finish(std::shared_ptr<const Task> task, Bitmap image, const Rect& normalisedLoop,
                           const std::string& encodingFailure) {
    const Roles& roles = task->capture.roles_;
    Codecs* codecs = roles.codecs;
    roles.imaging->encodePng(task->capture.markCircledArea(std::move(image), normalisedLoop),
                             [task, codecs, encodingFailure](std::optional<std::string> png) {
                                 if (!png || png->empty()) return task->fail(encodingFailure);
                                 std::string url = kDataUrlPrefix;
                                 codecs->appendBase64(url, *png);
                                 task->done(std::move(url));
                             });
}

std::optional<Bitmap> RegionCapture::captureWithTool(const Rect& toolRectangle) const {
    const auto path = roles_.temporaryFolder / ("orbel-crop-" + roles_.codecs->newUuid() + ".png");
    std::optional<Bitmap> image;
    const auto status = roles_.tool->captureRectangle(toolRectangleText(toolRectangle), path.string());
    if (status == 0) {
        if (auto bytes = readFile(path)) image = roles_.imaging->decodePng(*bytes);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!image) return std::nullopt;

    if (auto size = toolImageScaledSize(image->width, image->height)) {
        if (auto smaller = roles_.imaging->scaled(*image, size->width, size->height)) return smaller;
    }
    return image;
}

Bitmap RegionCapture::markCircledArea(Bitmap image, const Rect& normalisedLoop) const {
    const Rect box = circleMarkBox(image.width, image.height, normalisedLoop);
    roles_.imaging->strokeEllipse(image, box, kCircleMarkColor, kCircleMarkLineWidth);
    return image;
}

}  // namespace orbel
