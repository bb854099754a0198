/*
 * Takes a screenshot of a rectangle by running scrot and waiting for it to end. The rectangle
 * arrives as text in points, is parsed strictly, and is then scaled and shifted into root-window
 * pixels for the command line. Text that fails the parse yields an empty command, and the capture
 * then stops before starting a process.
 */
#include "backends/freedesktop/CommandScreenshotTool.h"

#include "backends/gtk/GdkScreens.h"

#include <glib.h>
#include <sys/wait.h>

#include <array>
#include <charconv>
#include <cmath>

namespace orbel {

namespace {

// "x,y,width,height" as four integers, nothing else.
std::optional<std::array<long long, 4>> parseRectangle(const std::string& text) {
    std::array<long long, 4> values{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // from_chars takes a minus sign but no leading space or plus, and reports a number too
        // large for long long as an error.
        auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc()) return std::nullopt;
        at = next;
        if (i + 1 < values.size()) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
    }
    if (at != end) return std::nullopt;
    return values;
}

}  // namespace

std::vector<std::string> CommandScreenshotTool::commandLine(const std::string& rectangle, double scale, int originX,
                                                            int originY, const std::string& path) {
    const auto rect = parseRectangle(rectangle);
    if (!rect || (*rect)[2] <= 0 || (*rect)[3] <= 0) return {};
    // Scaling comes before the shift because the origin is already in pixels: x 10 at scale 2 with
    // origin 1920 gives 1940.
    auto pixels = [scale](long long points) { return std::llround(double(points) * scale); };
    const std::string area = std::to_string(pixels((*rect)[0]) + originX) + "," +
                             std::to_string(pixels((*rect)[1]) + originY) + "," + std::to_string(pixels((*rect)[2])) +
                             "," + std::to_string(pixels((*rect)[3]));
    return {"scrot", "--silent", "--overwrite", "--autoselect", area, path};
}

std::optional<int> CommandScreenshotTool::captureRectangle(const std::string& rectangle, const std::string& path) {
    const Rect primary = GdkScreens::primaryDesktopFrame();
    const int scale = GdkScreens::primaryScale();
    const auto command = commandLine(rectangle, scale, int(primary.x) * scale, int(primary.y) * scale, path);
    if (command.empty()) return std::nullopt;

    // The pointers borrow from `command`, which must outlive the spawn.
    std::vector<char*> argv;
    for (const auto& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int waitStatus = 0;
    GError* error = nullptr;
    const auto flags =
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, nullptr, &waitStatus, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // A death by signal is reported as shells do: SIGKILL, 9, gives 137.
    if (!WIFEXITED(waitStatus)) return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
    return WEXITSTATUS(waitStatus);
}

}  // namespace orbel
