/*
 * Keeps a box's children in step with a list of clips by comparing it with the rows left by the
 * last call. Each row sits in a GtkRevealer that does the sliding, while a size-allocate handler
 * turns its momentary height into opacity. Leaving rows are dropped from the kept list at once and
 * destroyed when closed, so an id that returns meanwhile gets a new row.
 */
#include "backends/gtk/notch/NotchAnimatedRows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace orbel {

namespace {

// The row fades with the share of its height that is open.
void fadeWithHeight(GtkWidget* revealer, GdkRectangle* allocation, gpointer) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(revealer));
    if (!child) return;
    int natural = 0;
    gtk_widget_get_preferred_height(child, nullptr, &natural);
    // With a natural height of 60 and 15 allocated, the opacity is 0.25. A natural height of 0
    // counts as fully open, which avoids dividing by it.
    gtk_widget_set_opacity(child, natural > 0 ? std::clamp(double(allocation->height) / natural, 0.0, 1.0) : 1.0);
}

GtkWidget* revealerAround(GtkWidget* row) {
    GtkWidget* revealer = gtk_revealer_new();
    gtk_revealer_set_transition_type(GTK_REVEALER(revealer), GTK_REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
    gtk_container_add(GTK_CONTAINER(revealer), row);
    g_signal_connect(revealer, "size-allocate", G_CALLBACK(fadeWithHeight), nullptr);
    gtk_widget_show(revealer);
    return revealer;
}

void closeAndDestroy(GtkWidget* revealer, unsigned milliseconds) {
    gtk_widget_set_sensitive(revealer, FALSE);  // a row on its way out takes no clicks
    gtk_revealer_set_transition_duration(GTK_REVEALER(revealer), milliseconds);
    // With no duration or an unmapped revealer there is no transition to wait for, so the row goes
    // right away.
    if (!milliseconds || !gtk_widget_get_mapped(revealer)) {
        gtk_widget_destroy(revealer);
        return;
    }
    g_signal_connect(revealer, "notify::child-revealed", G_CALLBACK(+[](GtkRevealer* closing, GParamSpec*, gpointer) {
                         if (!gtk_revealer_get_child_revealed(closing)) gtk_widget_destroy(GTK_WIDGET(closing));
                     }),
                     nullptr);
    gtk_revealer_set_reveal_child(GTK_REVEALER(revealer), FALSE);
}

}  // namespace

unsigned NotchAnimatedRows::transitionMilliseconds(Spring spring) {
    if (spring.response <= 0 || spring.dampingFraction <= 0) return 0;
    // The spring's envelope shrinks as exp(-decay * t) and reaches 1 % at ln(100) / decay. A
    // response of 0.5 with damping 1 gives 12.57 per second, thus 366 ms.
    const double decayPerSecond = spring.dampingFraction * 2 * std::numbers::pi / spring.response;
    return static_cast<unsigned>(std::lround(std::log(100.0) / decayPerSecond * 1000));
}

void NotchAnimatedRows::show(const std::vector<NotchRagClip>& clips,
                             const std::function<GtkWidget*(std::size_t)>& build, std::optional<Spring> animation) {
    const unsigned milliseconds = animation && gtk_widget_get_mapped(box_) ? transitionMilliseconds(*animation) : 0;
    // The shown rows by id; a second clip with the same id gets a row of its own.
    std::unordered_map<std::string, Row> byId;
    for (Row& row : rows_) {
        if (!byId.try_emplace(row.clip.id, row).second) closeAndDestroy(row.revealer, milliseconds);
    }
    std::vector<Row> shown;
    shown.reserve(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto found = byId.find(clips[i].id);
        if (found != byId.end()) {
            GtkWidget* revealer = found->second.revealer;
            if (found->second.clip != clips[i]) {
                // Changed in place (its star, say): a new row, without a transition.
                gtk_widget_destroy(gtk_bin_get_child(GTK_BIN(revealer)));
                // A GtkBin holds one child, so the old row has to be gone before this one is
                // added.
                gtk_container_add(GTK_CONTAINER(revealer), build(i));
            }
            shown.push_back({clips[i], revealer});
            // Once claimed, the id leaves the map, so what remains after the loop is exactly the
            // rows to close.
            byId.erase(found);
            continue;
        }
        GtkWidget* revealer = revealerAround(build(i));
        gtk_revealer_set_transition_duration(GTK_REVEALER(revealer), milliseconds);
        // A revealer animates only while mapped, so it joins the box before it is told to reveal
        // its child.
        gtk_box_pack_start(GTK_BOX(box_), revealer, FALSE, FALSE, 0);
        gtk_revealer_set_reveal_child(GTK_REVEALER(revealer), TRUE);
        shown.push_back({clips[i], revealer});
    }
    for (auto& [id, row] : byId) closeAndDestroy(row.revealer, milliseconds);
    // In the clips' order; a row on its way out stays after the row it followed.
    GtkWidget* previous = nullptr;
    for (const Row& row : shown) {
        // With no previous row this stays -1, which puts the first row at index 0.
        int position = -1;
        if (previous) gtk_container_child_get(GTK_CONTAINER(box_), previous, "position", &position, nullptr);
        gtk_box_reorder_child(GTK_BOX(box_), row.revealer, position + 1);
        previous = row.revealer;
    }
    rows_ = std::move(shown);
}

}  // namespace orbel
