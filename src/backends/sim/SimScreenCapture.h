#pragma once

#include "platform/ScreenCapture.h"
#include "backends/sim/SimMainLoop.h"

namespace orbel {

// A scripted screenshot service. Screenshots are filled with one colour at the requested size; answers arrive as
// posted work on the simulated loop, the pixels taken one turn before the picture is delivered.
class SimScreenCapture final : public ScreenCapture {
public:
    explicit SimScreenCapture(SimMainLoop& loop) : loop_(loop) {}

    void shareableContent(ContentCompletion done) override;
    void captureImage(const ScreenshotRequest& request, std::function<void()> taken, ImageCompletion done) override;
    std::int64_t processIdentifier() const override { return processID; }

    std::variant<ShareableContent, PlatformError> content = ShareableContent{};
    std::optional<PlatformError> screenshotError;
    std::uint32_t fill = 0xff336699;
    std::int64_t processID = 4242;
    std::vector<ScreenshotRequest> requests;

private:
    SimMainLoop& loop_;
};

}  // namespace orbel
