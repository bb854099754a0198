#pragma once

#include <cstdint>
#include <vector>

namespace orbel {

// A picture in memory: rows top to bottom, one 32-bit pixel each, alpha premultiplied, stored as 0xAARRGGBB in the
// machine's byte order (the layout cairo calls ARGB32), no padding between rows.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

}  // namespace orbel
