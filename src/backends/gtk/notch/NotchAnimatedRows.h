#pragma once

#include "notch/NotchRagClip.h"
#include "platform/Observable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace orbel {

// The clip rows of a vertical box, one per clip and keyed by its id. Shown with a spring, a row that comes slides
// open and fades in, a row that goes fades out and closes, and the rows between move with them; without one, the
// rows change at once.
class NotchAnimatedRows {
public:
    explicit NotchAnimatedRows(GtkWidget* box) : box_(box) {}
    NotchAnimatedRows(const NotchAnimatedRows&) = delete;
    NotchAnimatedRows& operator=(const NotchAnimatedRows&) = delete;

    // `build(i)` makes the row of `clips[i]`; a clip that is shown already keeps its row unless it changed.
    void show(const std::vector<NotchRagClip>& clips, const std::function<GtkWidget*(std::size_t)>& build,
              std::optional<Spring> animation);

    // How long a row takes to open or close with `spring`: until the spring is within 1 % of its rest.
    static unsigned transitionMilliseconds(Spring spring);

private:
    struct Row {
        NotchRagClip clip;
        GtkWidget* revealer;
    };

    GtkWidget* box_;
    std::vector<Row> rows_;  // the rows that stay, in order; leaving ones are the box's alone until they close
};

}  // namespace orbel
