/*
 * Answers content and screenshot requests from preset fields by posting to the simulated loop. The
 * content or error to deliver is copied when the request is made, while `fill` is read one turn
 * later, as the pixels are taken.
 */
#include "backends/sim/SimScreenCapture.h"

namespace orbel {

void SimScreenCapture::shareableContent(ContentCompletion done) {
    loop_.post([answer = content, done = std::move(done)] { done(answer); });
}

void SimScreenCapture::captureImage(const ScreenshotRequest& request, std::function<void()> taken,
                                    ImageCompletion done) {
    requests.push_back(request);
    // On this path `taken` is dropped without being called.
    if (screenshotError) {
        loop_.post([answer = *screenshotError, done = std::move(done)] { done(answer); });
        return;
    }
    loop_.post([this, size = std::pair(request.width, request.height), taken = std::move(taken),
                done = std::move(done)]() mutable {
        if (taken) taken();
        loop_.post([picture = Bitmap(size.first, size.second, fill), done = std::move(done)]() mutable {
            done(std::move(picture));
        });
    });
}

}  // namespace orbel
