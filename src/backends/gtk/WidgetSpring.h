#pragma once

#include "platform/Observable.h"
#include "backends/gtk/SpringAnimator.h"

#include <optional>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// Values that one widget draws, moving as springs: the widget is redrawn on every frame until they settle. Keep it
// in the widget's data, so that it outlives the widget's frame callbacks.
class WidgetSpring {
public:
    WidgetSpring(GtkWidget* widget, std::vector<double> initial) : widget_(widget), animator_(std::move(initial)) {}
    WidgetSpring(const WidgetSpring&) = delete;
    WidgetSpring& operator=(const WidgetSpring&) = delete;

    // Springs to `target`; at once without a spring, or while the widget is not on screen.
    void moveTo(const std::vector<double>& target, std::optional<Spring> spring);
    std::vector<double> values() const;
    const std::vector<double>& targets() const { return animator_.targets(); }

private:
    static int onTick(GtkWidget* widget, void* clock, void* data);

    GtkWidget* widget_;
    SpringAnimator animator_;
    unsigned tick_ = 0;
};

}  // namespace orbel
