#pragma once

#include "platform/Color.h"
#include "platform/Observable.h"

#include <optional>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The island's pieces that are drawn rather than laid out: status dots with their glow, the allowance bars and the
// brand mark.
namespace notch_painted {

GtkWidget* dot(double diameter);
void setDot(GtkWidget* dot, Color fill, Color glow = {}, double glowRadius = 0);

// A capsule track across the widget with a filled capsule over its leading share. `gradient` fades the fill from
// 0.85 of its opacity at the leading edge; `minimumWidth` floors the fill in points.
GtkWidget* bar(double height, Color track, bool gradient, double minimumWidth);
// A new share moves there with `spring` when one is given and the bar is on screen.
void setBar(GtkWidget* bar, Color fill, double fraction, std::optional<Spring> spring = {});

GtkWidget* brandMark(double size, bool inverse);

}  // namespace notch_painted

}  // namespace orbel
