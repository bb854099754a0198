#pragma once

#include "onboarding/OnboardingViews.h"
#include "backends/gtk/onboarding/DraggableAppIconTile.h"

#include <gtk/gtk.h>

#include <memory>

namespace orbel {

// The card of a permission step: the draggable icon, an arrow that sways, and a miniature settings window whose
// switch flips on and off until the permission is granted.
class OnboardingShowcaseCard {
public:
    static constexpr double kDemoSeconds = 1.5;

    OnboardingShowcaseCard(Haptics& haptics, std::optional<std::string> desktopFile);
    ~OnboardingShowcaseCard();
    OnboardingShowcaseCard(const OnboardingShowcaseCard&) = delete;
    OnboardingShowcaseCard& operator=(const OnboardingShowcaseCard&) = delete;

    GtkWidget* widget() const { return root_; }
    DraggableAppIconTile& tile() { return *tile_; }
    void update(const DragShowcaseView& view);

    // 0 to 1 and back, easing in and out, every 1.5 s.
    static double demoPhaseAt(double seconds);

private:
    void build();
    void paintTileBackground(cairo_t* cr, double width, double height) const;
    void paintBadge(cairo_t* cr, GtkWidget* widget, double width, double height) const;
    void paintArrow(cairo_t* cr, GtkWidget* area, double width) const;
    void paintSettingsMock(cairo_t* cr, double width, double height) const;
    static gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer self);

    std::unique_ptr<DraggableAppIconTile> tile_;
    GtkWidget* root_ = nullptr;
    GtkWidget* caption_ = nullptr;
    GtkWidget* tileBackground_ = nullptr;
    GtkWidget* arrow_ = nullptr;
    GtkWidget* mock_ = nullptr;
    DragShowcaseView view_;
    bool hovered_ = false;
    double demoPhase_ = 0;
    double switchPosition_ = 0;  // 0 off, 1 on: the knob's place, following its target like a spring
    double switchVelocity_ = 0;
    gint64 startTime_ = 0;
    gint64 lastFrame_ = 0;
    guint tick_ = 0;
};

}  // namespace orbel
