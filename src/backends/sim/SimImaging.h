#pragma once

#include "platform/Imaging.h"
#include "backends/sim/SimMainLoop.h"

#include <vector>

namespace orbel {

// Picture work without a toolkit. "PNG" here is a private format (a header and the raw pixels) that decodePng
// reads back; scaling samples the nearest pixel; strokes are recorded, not drawn. Each step can be made to fail.
class SimImaging final : public Imaging {
public:
    struct Stroke {
        Rect box;
        Color color;
        double lineWidth = 0;
    };

    explicit SimImaging(SimMainLoop& loop) : loop_(loop) {}

    std::optional<Bitmap> decodePng(std::string_view bytes) const override;
    std::optional<Bitmap> scaled(const Bitmap& image, int width, int height) const override;
    bool strokeEllipse(Bitmap& image, const Rect& box, const Color& color, double lineWidth) const override;
    void encodePng(Bitmap image, std::function<void(std::optional<std::string>)> done) override;

    // The bytes encodePng gives for a picture.
    static std::string encoded(const Bitmap& image);

    // While set, encodings finish only at releaseEncodings(), as on a slow machine.
    bool holdEncodings = false;
    void releaseEncodings();

    bool encodingFails = false;
    bool scalingFails = false;
    bool drawingFails = false;
    mutable std::vector<Stroke> strokes;

private:
    SimMainLoop& loop_;
    std::vector<std::function<void()>> heldEncodings_;
};

}  // namespace orbel
