/*
 * Builds the page for one permission screen and forwards what the user does on it. The constructor
 * runs build() once, which creates the widgets with mostly blank texts; update() then fills them
 * from a PermissionView and decides which buttons show. Clicks and the card's drag events go to
 * actions_, which must outlive the page. The step label's background passes through
 * stepLabelBackground_, written by update() and read by the draw handler.
 */
#include "backends/gtk/onboarding/OnboardingPermissionPage.h"

#include "backends/gtk/onboarding/OnboardingWidgets.h"
#include "backends/gtk/SymbolIcons.h"

namespace orbel {

OnboardingPermissionPage::OnboardingPermissionPage(OnboardingScreen screen, OnboardingViewActions& actions,
                                                   Haptics& haptics, std::optional<std::string> desktopFile)
    : screen_(screen), actions_(actions), card_(haptics, std::move(desktopFile)) {
    build();
}

// This body runs before card_ is destroyed, so the page gives up its reference to the tree while
// the card still exists.
OnboardingPermissionPage::~OnboardingPermissionPage() { g_object_unref(root_); }

void OnboardingPermissionPage::build() {
    root_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    g_object_ref_sink(root_);

    stepLabel_ = styledLabel("", TextStyle{10, 700, kOnboardingGold, true});
    // Margins on the label make the surrounding capsule 20 px wider and 8 px taller than the text.
    g_object_set(stepLabel_, "margin-start", 10, "margin-end", 10, "margin-top", 4, "margin-bottom", 4, nullptr);
    GtkWidget* capsule = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(capsule), FALSE);
    gtk_container_add(GTK_CONTAINER(capsule), stepLabel_);
    // Without this the vertical box would stretch the capsule across the full page width.
    gtk_widget_set_halign(capsule, GTK_ALIGN_CENTER);
    // A captureless lambda can't hold this, so the page travels as the signal's user data. Being
    // written inside a member function, the lambda may still read the private background color.
    g_signal_connect(capsule, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer self) -> gboolean {
                         addCapsule(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                                    gtk_widget_get_allocated_height(widget));
                         setSourceColor(cr, static_cast<OnboardingPermissionPage*>(self)->stepLabelBackground_);
                         cairo_fill(cr);
                         return FALSE;
                     }),
                     this);
    gtk_box_pack_start(GTK_BOX(root_), capsule, FALSE, FALSE, 6);

    title_ = styledLabel("", TextStyle{19, 700}, true);
    body_ = styledLabel("", TextStyle{12.5, 400, kWhite.withAlpha(0.64)}, true);
    gtk_box_pack_start(GTK_BOX(root_), title_, FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(root_), body_, FALSE, FALSE, 2);

    gtk_widget_set_margin_top(card_.widget(), 14);
    gtk_box_pack_start(GTK_BOX(root_), card_.widget(), FALSE, FALSE, 0);
    card_.tile().dragView().onDragStateChanged = [this](bool dragging) { actions_.dragStateChanged(dragging); };
    card_.tile().dragView().onDragCompleted = [this] { actions_.dragCompleted(); };

    GtkWidget* settingsContent = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 7);
    GtkWidget* gear = symbolImage("gearshape.fill", 13);
    // Kept as a member of its own so that update() can change the text without touching the gear
    // beside it.
    openSettingsTitle_ = styledLabel("", TextStyle{13.5, 600, Color{0, 0, 0}});
    gtk_box_pack_start(GTK_BOX(settingsContent), gear, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(settingsContent), openSettingsTitle_, FALSE, FALSE, 0);
    gtk_widget_set_halign(settingsContent, GTK_ALIGN_CENTER);
    openSettings_ = styledButton(settingsContent, "orbel-primary");
    gtk_widget_set_margin_top(openSettings_, 14);
    gtk_box_pack_start(GTK_BOX(root_), openSettings_, FALSE, FALSE, 0);
    onClicked(openSettings_, [this] { actions_.openSystemSettings(screen_); });

    relaunch_ = textButton("", TextStyle{12, 600, kWhite.withAlpha(0.62)}, "orbel-link");
    gtk_widget_set_halign(relaunch_, GTK_ALIGN_CENTER);
    gtk_widget_set_margin_top(relaunch_, 10);
    gtk_box_pack_start(GTK_BOX(root_), relaunch_, FALSE, FALSE, 0);
    onClicked(relaunch_, [this] { actions_.relaunch(); });

    GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_valign(bottom, GTK_ALIGN_END);
    GtkWidget* skip = textButton("Skip for now", TextStyle{12, 500, kWhite.withAlpha(0.45)}, "orbel-link");
    onClicked(skip, [this] { actions_.skip(); });
    gtk_box_pack_start(GTK_BOX(bottom), skip, FALSE, FALSE, 0);
    continue_ = textButton("Continue →", TextStyle{13, 600, Color{0, 0, 0}}, "orbel-continue");
    onClicked(continue_, [this] { actions_.continueToNext(); });
    waiting_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* spinner = gtk_spinner_new();
    gtk_widget_set_size_request(spinner, 12, 12);
    // Started once; update() merely shows or hides the box around it.
    gtk_spinner_start(GTK_SPINNER(spinner));
    gtk_box_pack_start(GTK_BOX(waiting_), spinner, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(waiting_), styledLabel("Waiting for toggle…", TextStyle{12, 400, kWhite.withAlpha(0.5)}),
                       FALSE, FALSE, 0);
    // Both are packed from the end, and hidden widgets take no space, so whichever one update()
    // leaves visible sits in the right corner.
    gtk_box_pack_end(GTK_BOX(bottom), continue_, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(bottom), waiting_, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(root_), bottom, TRUE, TRUE, 0);
    gtk_widget_show_all(root_);
}

void OnboardingPermissionPage::update(const PermissionView& view) {
    setLabelText(stepLabel_, view.stepLabel);
    setLabelStyle(stepLabel_, TextStyle{10, 700, view.stepLabelColor, true});
    // Assigning the color draws nothing by itself; the gtk_widget_queue_draw on root_ at the end
    // makes the capsule repaint with it.
    stepLabelBackground_ = view.stepLabelBackground;
    setLabelText(title_, view.title);
    setLabelText(body_, view.body);
    card_.update(view.showcase);
    gtk_widget_set_visible(openSettings_, view.openSettingsTitle.has_value());
    if (view.openSettingsTitle) {
        setLabelText(openSettingsTitle_, *view.openSettingsTitle);
        atk_object_set_name(gtk_widget_get_accessible(openSettings_), view.openSettingsTitle->c_str());
    }
    setButtonTitle(relaunch_, view.relaunchLink);
    // The presence of continueTitle is the switch: with a title the continue button shows, without
    // one the waiting box does, never both after an update.
    gtk_widget_set_visible(continue_, view.continueTitle.has_value());
    gtk_widget_set_visible(waiting_, !view.continueTitle.has_value());
    if (view.continueTitle) setButtonTitle(continue_, *view.continueTitle);
    gtk_widget_queue_draw(root_);
}

// The answer depends on the latest update(), so ask again after each one. gtk_widget_get_visible
// reads the button's own flag, not its parents', so this works even while the page is off screen.
// Before the first update() it gives continue_, since build() shows everything.
GtkWidget* OnboardingPermissionPage::defaultButton() const {
    return gtk_widget_get_visible(continue_) ? continue_ : openSettings_;
}

}  // namespace orbel
