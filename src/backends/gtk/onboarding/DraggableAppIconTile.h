#pragma once

#include "onboarding/NativeAppBundleDragView.h"
#include "platform/Haptics.h"
#include "backends/gtk/GtkAppBundleDrag.h"

#include <gtk/gtk.h>

#include <memory>

namespace orbel {

// The 78-point tile showing the application's icon; pressing and moving it drags the application's desktop entry
// out, by the drag rules of the core.
class DraggableAppIconTile {
public:
    static constexpr int kSide = 78;
    static constexpr int kIconSide = 64;

    DraggableAppIconTile(Haptics& haptics, std::optional<std::string> desktopFile);
    ~DraggableAppIconTile();
    DraggableAppIconTile(const DraggableAppIconTile&) = delete;
    DraggableAppIconTile& operator=(const DraggableAppIconTile&) = delete;

    GtkWidget* widget() const { return box_; }
    NativeAppBundleDragView& dragView() { return *dragView_; }
    const GtkAppBundleDrag& drag() const { return *drag_; }

private:
    static gboolean onPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean onRelease(GtkWidget*, GdkEventButton* event, gpointer self);

    GtkWidget* box_;
    std::unique_ptr<GtkAppBundleDrag> drag_;
    std::shared_ptr<NativeAppBundleDragView> dragView_;
};

}  // namespace orbel
