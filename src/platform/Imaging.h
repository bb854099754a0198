#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbel {

// Off-screen picture work: decoding, scaling, stroking and PNG encoding.
class Imaging {
public:
    virtual ~Imaging() = default;

    // None when the bytes are not a picture this platform reads.
    virtual std::optional<Bitmap> decodePng(std::string_view bytes) const = 0;
    // The picture drawn into a new width × height bitmap with good interpolation; none when that cannot be made.
    virtual std::optional<Bitmap> scaled(const Bitmap& image, int width, int height) const = 0;
    // Strokes the ellipse inscribed in `box` (pixels, origin bottom-left, y up) onto the picture. Answers false and
    // leaves the picture as it was when drawing is impossible.
    virtual bool strokeEllipse(Bitmap& image, const Rect& box, const Color& color, double lineWidth) const = 0;
    // Encodes a standard PNG, possibly on another thread; `done` runs later on the main loop with the file's bytes,
    // or none when encoding failed.
    virtual void encodePng(Bitmap image, std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace orbel
