#include "backends/wayland/WaylandPermissions.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

namespace orbel {
namespace {

// A compositor that answers a capture a while later on the main loop, as KWin answers over D-Bus after a frame.
class LateScreenCapture final : public ScreenCapture {
public:
    ~LateScreenCapture() override {
        if (source_) g_source_remove(source_);
    }
    void shareableContent(ContentCompletion) override {}
    void captureImage(const ScreenshotRequest&, std::function<void()>, ImageCompletion done) override {
        ++requests;
        pending_ = std::move(done);
        source_ = g_timeout_add(
            200,
            +[](gpointer self) {
                auto* capture = static_cast<LateScreenCapture*>(self);
                capture->source_ = 0;
                auto answer = std::move(capture->pending_);
                if (capture->readable) {
                    answer(Bitmap(1, 1));
                } else {
                    answer(PlatformError{"refused"});
                }
                return G_SOURCE_REMOVE;
            },
            this);
    }
    std::int64_t processIdentifier() const override { return 0; }

    int requests = 0;
    bool readable = true;

private:
    ImageCompletion pending_;
    guint source_ = 0;
};

// Turns the main loop until `changes` grows, counting the turns of a quick timer meanwhile.
int ticksUntilChanged(const int& changes) {
    const int before = changes;
    int ticks = 0;
    const guint timer = g_timeout_add(
        5, +[](gpointer counter) -> gboolean {
            ++*static_cast<int*>(counter);
            return G_SOURCE_CONTINUE;
        }, &ticks);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (changes == before && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(timer);
    return ticks;
}

// The screen check never waits for the compositor: a read gives the last answer at once, one check runs at a time
// while the loop turns on, and the answer, when it differs, is told.
TEST(WaylandPermissions, TheScreenCheckAnswersLaterWhileTheMainLoopTurns) {
    LateScreenCapture capture;
    WaylandPermissions permissions([] { return true; }, capture);
    int changes = 0;
    permissions.onChanged = [&changes] { ++changes; };

    EXPECT_FALSE(permissions.screenCapturePreflight()) << "nothing known yet";
    EXPECT_FALSE(permissions.screenCapturePreflight());
    EXPECT_EQ(capture.requests, 1) << "a check under way answers for both reads";
    EXPECT_GT(ticksUntilChanged(changes), 0) << "the main loop turned while the compositor had not answered";
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(permissions.screenCapturePreflight());

    capture.readable = false;
    ticksUntilChanged(changes);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(permissions.screenCapturePreflight());
    EXPECT_EQ(capture.requests, 3);
}

}  // namespace
}  // namespace orbel
