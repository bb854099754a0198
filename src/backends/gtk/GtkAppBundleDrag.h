#pragma once

#include "platform/AppBundleDrag.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace orbel {

// The drag of the application's desktop entry from one widget: a GTK drag source offering the entry as a file
// (text/uri-list), with copy and link; its cursors are the hand shapes of the widget's window.
class GtkAppBundleDrag final : public AppBundleDrag {
public:
    // `source` must have its own window (an event box, say); `desktopFile` is what the drag hands over.
    GtkAppBundleDrag(GtkWidget* source, std::optional<std::string> desktopFile);
    ~GtkAppBundleDrag() override;
    GtkAppBundleDrag(const GtkAppBundleDrag&) = delete;
    GtkAppBundleDrag& operator=(const GtkAppBundleDrag&) = delete;

    void pushCursor(DragCursor cursor) override;
    void popCursor() override;
    void beginFileDrag(Point pointer, std::function<void(bool accepted)> ended) override;

    // The file URI the drag offers; empty without a desktop entry.
    const std::string& offeredUri() const { return uri_; }

private:
    void showCursor();
    static void onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self);
    static gboolean onFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer self);
    static void onEnd(GtkWidget*, GdkDragContext*, gpointer self);

    GtkWidget* source_;
    std::string uri_;
    std::vector<DragCursor> cursors_;
    std::function<void(bool)> ended_;
    bool failed_ = false;
};

}  // namespace orbel
