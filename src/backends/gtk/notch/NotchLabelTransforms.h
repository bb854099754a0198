#pragma once

#include "notch/NotchTactileButtonStyle.h"

#include <functional>
#include <optional>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;

namespace orbel {

// Scaled and brightened labels, which GTK 3's style sheets cannot give: the widget's own drawing, background and
// children, is painted under a transform about its centre, and the transform springs from one value to the next.
namespace notch_transforms {

// Paints what `paint` draws into `width` × `height` at the origin under `transform` about `anchor`.
void paintTransformed(cairo_t* cr, double width, double height, NotchLabelTransform transform, NotchScaleAnchor anchor,
                      const std::function<void(cairo_t*)>& paint);

// From now on `widget` draws under its transform about `anchor`; the transform starts at rest.
void makeTransformable(GtkWidget* widget, NotchScaleAnchor anchor = NotchScaleAnchor::centre);
// Moves the transform to `target` with `spring`; at once without one, or while the widget is not on screen.
void transformTo(GtkWidget* widget, NotchLabelTransform target, std::optional<Spring> spring);
// The widget has just come on screen: it grows from the entrance's scale to full size with `spring`. It was made
// transformable about the entrance's anchor.
void enter(GtkWidget* widget, NotchEntrance entrance, Spring spring);

// A button in `style`: pressing it springs its label to the pressed transform, and releasing it (or leaving it
// with the button held) springs the label back.
void makeTactile(GtkWidget* button, NotchTactileButtonStyle style);

}  // namespace notch_transforms

}  // namespace orbel
