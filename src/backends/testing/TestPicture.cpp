/*
 * Makes a repeatable test picture and shows pictures on the display through a helper process. The
 * picture is computed pixel by pixel on its left part, then cairo draws text into the same memory.
 * PictureWindow writes its picture to a temporary PNG, starts the helper with that path and the
 * position, and on destruction ends the helper before deleting the file.
 */
#include "backends/testing/TestPicture.h"

#include <cairo.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace orbel::testing {

Bitmap textAndPhotoPicture(int width, int height) {
    Bitmap picture(width, height, 0xFFFFFFFF);
    // The fixed seed and the wrapping 32-bit arithmetic give the same grain for the same size on
    // every run.
    std::uint32_t seed = 12345;
    const int photoWidth = width * 2 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < photoWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, become a grain of -8 to 7, shared by the three channels
            // of a pixel.
            const int grain = int(seed >> 28) - 8;
            auto channel = [&](double v) { return std::uint32_t(std::clamp(int(v) + grain, 0, 255)); };
            const double r = 128 + 100 * std::sin(x * 0.021) * std::cos(y * 0.017);
            const double g = 100 + 80 * std::sin((x + y) * 0.013);
            const double b = 160 + 60 * std::cos(x * 0.009 - y * 0.011);
            picture.at(x, y) = 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    // cairo draws straight into the bitmap's pixels, as its ARGB32 is the same native 32-bit word.
    // The stride of width * 4 relies on rows without padding.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 22);
    const char* lines[] = {"Theorem: for every e > 0 there is d > 0", "such that |x - a| < d implies",
                           "|f(x) - f(a)| < e.  Proof: take d = e / 3,", "then |f(x) - f(a)| <= 3|x - a| < e."};
    // Baselines are 34 pixels apart: a height of 200 takes rows at 40, 74, 108, 142 and 176, the
    // fifth repeating the first line. A picture too narrow for the margin gets no text.
    for (int row = 0; photoWidth + 30 < width && 40 + row * 34 < height; ++row) {
        cairo_move_to(cr, photoWidth + 30, 40 + row * 34);
        cairo_show_text(cr, lines[row % 4]);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return picture;
}

PictureWindow::PictureWindow(const Bitmap& picture, int x, int y) {
    char path[] = "/tmp/orbel-picture-XXXXXX.png";
    // The 4 is the length of ".png", which must stay behind the replaced X's.
    const int fd = mkstemps(path, 4);
    if (fd < 0) return;
    close(fd);
    file_ = path;
    // cairo wants writable memory, and the caller's picture is const.
    Bitmap copy = picture;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.pixels.data()), CAIRO_FORMAT_ARGB32,
                                            copy.width, copy.height, copy.width * 4);
    cairo_surface_write_to_png(surface, path);
    cairo_surface_destroy(surface);

    const std::string left = std::to_string(x), top = std::to_string(y);
    char* argv[] = {const_cast<char*>(ORBEL_SHOW_PICTURE), path, const_cast<char*>(left.c_str()),
                    const_cast<char*>(top.c_str()), nullptr};
    GPid pid = 0;
    // Without this flag GLib would detach the child, and the destructor could not wait for it.
    if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, nullptr)) pid_ = pid;
}

PictureWindow::~PictureWindow() {
    // A pid of 0 means nothing was started, and kill() with 0 would signal this whole process
    // group.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!file_.empty()) std::remove(file_.c_str());
}

}  // namespace orbel::testing
