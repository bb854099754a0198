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
};

}  // namespace orbel
