#pragma once

namespace orbel {

// A label drawn scaled and brightened (0.05 adds a twentieth of white to every colour).
struct NotchLabelTransform {
    double scale = 1;
    double brightness = 0;

    bool operator==(const NotchLabelTransform&) const = default;
};

// The point a label is scaled about: its centre, or the middle of its top edge.
enum class NotchScaleAnchor { centre, top };

// How a part of the island's content comes in: it fades in while growing from `scale` to full size.
struct NotchEntrance {
    double scale = 1;
    NotchScaleAnchor anchor = NotchScaleAnchor::centre;
};

namespace notch_entrances {
inline constexpr NotchEntrance expandedContent{0.96, NotchScaleAnchor::top};
inline constexpr NotchEntrance profilePane{0.97, NotchScaleAnchor::top};
inline constexpr NotchEntrance player{0.96, NotchScaleAnchor::centre};
}  // namespace notch_entrances

}  // namespace orbel
