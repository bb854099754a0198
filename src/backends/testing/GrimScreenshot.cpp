/*
 * Captures a rectangle of the screen into a Bitmap of opaque 0xAARRGGBB pixels. One path runs grim
 * as a child process, waits for it and decodes the PPM it writes to its standard output. The other
 * asks KWinScreenShot and hands over to grim where that interface is not offered. A failure on
 * either path gives an empty optional.
 */
#include "backends/testing/GrimScreenshot.h"

#include "backends/wayland/KWinScreenShot.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace orbel::testing {

std::optional<Bitmap> grimScreenshot(int x, int y, int width, int height) {
    // grim's -g takes "X,Y WxH", so 300 by 200 at (10, 20) becomes "10,20 300x200". It goes as one
    // argument without a shell, so the space needs no quoting.
    const std::string geometry =
        std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height);
    GSubprocess* grim = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr, "grim", "-t", "ppm", "-g",
                                         geometry.c_str(), "-", nullptr);
    if (!grim) return std::nullopt;
    GBytes* output = nullptr;
    const bool ran = g_subprocess_communicate(grim, nullptr, nullptr, &output, nullptr, nullptr) &&
                     g_subprocess_get_if_exited(grim) && g_subprocess_get_exit_status(grim) == 0;
    g_object_unref(grim);
    std::optional<Bitmap> picture;
    gsize size = 0;
    const auto* data = output ? static_cast<const unsigned char*>(g_bytes_get_data(output, &size)) : nullptr;
    // P6, width, height, 255, one whitespace byte, then three bytes a pixel.
    int columns = 0, rows = 0, maximum = 0, header = 0;
    // sscanf needs a terminated string, which the raw bytes are not, so only their start is copied
    // into one.
    const std::string start = data ? std::string(reinterpret_cast<const char*>(data), std::min<gsize>(size, 64)) : "";
    // %n stores the characters consumed and is not counted in the result, hence 3. For a 2 by 1
    // picture, "P6 2 1 255" sets header to 10; the samples start at 11 and at least 17 bytes are
    // needed.
    if (ran && std::sscanf(start.c_str(), "P6 %d %d %d%n", &columns, &rows, &maximum, &header) == 3 &&
        maximum == 255 && size >= std::size_t(header + 1) + std::size_t(columns) * std::size_t(rows) * 3) {
        picture = Bitmap(columns, rows);
        const unsigned char* sample = data + header + 1;
        for (std::uint32_t& pixel : picture->pixels) {
            pixel = 0xFF000000u | (std::uint32_t(sample[0]) << 16) | (std::uint32_t(sample[1]) << 8) | sample[2];
            sample += 3;
        }
    }
    if (output) g_bytes_unref(output);
    return picture;
}

std::optional<Bitmap> compositorScreenshot(int x, int y, int width, int height) {
    // Asked once per process; later calls reuse the answer.
    static const bool kwin = KWinScreenShot::offered();
    if (!kwin) return grimScreenshot(x, y, width, height);
    auto taken = KWinScreenShot::captureNow(x, y, width, height);
    auto* pixels = std::get_if<KWinScreenShot::Pixels>(&taken);
    if (!pixels) return std::nullopt;
    Bitmap picture(pixels->width, pixels->height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = pixels->data[i] | 0xFF000000u;
    return picture;
}

}  // namespace orbel::testing
