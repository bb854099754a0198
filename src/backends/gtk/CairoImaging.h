#pragma once

#include "platform/Imaging.h"

namespace orbel {

// Decoding, scaling and stroking with cairo; PNG encoding (PngEncoder) on a GLib worker thread, its result delivered
// to the main context.
class CairoImaging final : public Imaging {
public:
    std::optional<Bitmap> decodePng(std::string_view bytes) const override;
    std::optional<Bitmap> scaled(const Bitmap& image, int width, int height) const override;
    bool strokeEllipse(Bitmap& image, const Rect& box, const Color& color, double lineWidth) const override;
    void encodePng(Bitmap image, std::function<void(std::optional<std::string>)> done) override;

    // Draws opaque 0x__RRGGBB pixels (the top byte ignored, rows `width` apart) scaled to fill `into`, as scaled()
    // does. Safe on any thread. False, with `into` undefined, when cairo cannot.
    static bool scaleOpaque(const std::uint32_t* pixels, int width, int height, Bitmap& into);
};

}  // namespace orbel
