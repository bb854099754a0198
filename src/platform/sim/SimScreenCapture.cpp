/*
 * Both calls settle their answer at once from the scripted fields and post a copy to the loop, so
 * later changes to the script do not alter it.
 */
#include "platform/sim/SimScreenCapture.h"

namespace orbel {

void SimScreenCapture::shareableContent(ContentCompletion done) {
    loop_.post([answer = content, done = std::move(done)] { done(answer); });
}

void SimScreenCapture::captureImage(const ScreenshotRequest& request, ImageCompletion done) {
    requests.push_back(request);
    std::variant<Bitmap, PlatformError> answer = Bitmap(request.width, request.height, fill);
    if (screenshotError) answer = *screenshotError;
    loop_.post([answer = std::move(answer), done = std::move(done)] { done(answer); });
}

}  // namespace orbel
