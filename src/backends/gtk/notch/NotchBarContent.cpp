/*
 * Builds the island's whole widget tree up front and then pours each view model into it. An outer
 * stack switches between the pill and the expanded content, and an inner one between library,
 * player and profile. Every update fills in the side that the model names before show() switches
 * the stacks, so new content appears with its values in place. The content shown last is
 * remembered, and entrances run only when it changes. Button presses go the other way, through the
 * shared actions object.
 */
#include "backends/gtk/notch/NotchBarContent.h"

#include "backends/gtk/notch/NotchLabelTransforms.h"
#include "backends/gtk/notch/NotchLibraryView.h"
#include "backends/gtk/notch/NotchPaintedWidgets.h"
#include "backends/gtk/notch/NotchPlayerView.h"
#include "backends/gtk/notch/NotchProfileView.h"
#include "backends/gtk/notch/NotchWidgets.h"

#include <gtk/gtk.h>

namespace orbel {

namespace w = notch_widgets;
namespace styles = notch_button_styles;
namespace p = notch_painted;

namespace {

void setMargins(GtkWidget* widget, int top, int right, int bottom, int left) {
    gtk_widget_set_margin_top(widget, top);
    gtk_widget_set_margin_end(widget, right);
    gtk_widget_set_margin_bottom(widget, bottom);
    gtk_widget_set_margin_start(widget, left);
}

}  // namespace

// The actions are held by reference and looked up at each press, so they must outlive this object,
// and an empty one makes its button do nothing.
NotchBarContent::NotchBarContent(const NotchBarActions& actions) : actions_(actions) {
    // The three views come first because buildExpanded() puts their widgets into the inner stack.
    library_ = std::make_unique<NotchLibraryView>(actions);
    player_ = std::make_unique<NotchPlayerView>(actions);
    profile_ = std::make_unique<NotchProfileView>(actions);

    root_ = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(root_), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    gtk_stack_set_transition_duration(GTK_STACK(root_), 180);
    // Not homogeneous, so the stack can take the size of the visible child instead of the largest
    // one.
    gtk_stack_set_homogeneous(GTK_STACK(root_), FALSE);
    // The pill goes in first because a GtkStack starts on its first visible child. That has to
    // match the initial shown_, since show() does nothing for content that is already shown.
    gtk_stack_add_named(GTK_STACK(root_), buildPill(), "pill");
    gtk_stack_add_named(GTK_STACK(root_), buildExpanded(), "expanded");
    gtk_widget_show(root_);
}

// Defined here, where the view classes are complete; the header only declares them, and unique_ptr
// needs the full type to delete them.
NotchBarContent::~NotchBarContent() = default;

GtkWidget* NotchBarContent::buildPill() {
    // The whole collapsed island is one button: a tap anywhere on it opens it.
    GtkWidget* row = w::box(true, 0);
    pillDot_ = p::dot(6.5);
    w::pack(row, pillDot_);
    // The stretching space pushes the dot to one end and the count to the other.
    w::pack(row, w::flexibleSpace(), true);
    pillCount_ = w::box(true, 2.5, "notch-pill-count");
    w::pack(pillCount_, w::symbol("play.fill", 7, "notch-gold"));
    pillCountText_ = w::label("", "notch-pill-count-text");
    w::pack(pillCount_, pillCountText_);
    w::pack(row, pillCount_);
    pill_ = w::button(row, "notch-pill", w::kPlainButton, [this] {
        if (actions_.onCollapsedIslandTap) actions_.onCollapsedIslandTap();
    });
    w::setAccessibleName(pill_, "Orbel");
    // Needed for the scale that update() applies to the pill.
    notch_transforms::makeTransformable(pill_);
    return pill_;
}

GtkWidget* NotchBarContent::buildExpanded() {
    expanded_ = w::box(false, 8, "notch-expanded");
    w::pack(expanded_, buildHeader());
    w::pack(expanded_, buildHintChips());

    sections_ = gtk_stack_new();
    gtk_stack_set_homogeneous(GTK_STACK(sections_), FALSE);
    gtk_stack_set_transition_type(GTK_STACK(sections_), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    gtk_stack_set_transition_duration(GTK_STACK(sections_), 160);
    // Unlike the player and the profile pane, the card is not made transformable: show() gives the
    // library no entrance of its own.
    libraryCard_ = w::box(false, 8, "notch-library-card");
    w::pack(libraryCard_, library_->widget(), true);
    gtk_stack_add_named(GTK_STACK(sections_), libraryCard_, "library");
    gtk_stack_add_named(GTK_STACK(sections_), player_->widget(), "player");
    // show() grows this widget in with the same entrance, so the anchor is taken from there.
    notch_transforms::makeTransformable(player_->widget(), notch_entrances::player.anchor);
    gtk_stack_add_named(GTK_STACK(sections_), profile_->widget(), "profile");
    notch_transforms::makeTransformable(profile_->widget(), notch_entrances::profilePane.anchor);
    gtk_widget_show(sections_);
    w::pack(expanded_, sections_);

    w::pack(expanded_, buildUsageMeter());
    w::pack(expanded_, buildFooter());
    notch_transforms::makeTransformable(expanded_, notch_entrances::expandedContent.anchor);
    return expanded_;
}

GtkWidget* NotchBarContent::buildHeader() {
    header_ = w::box(true, 8, "notch-header");
    w::pack(header_, p::brandMark(16, true));
    w::pack(header_, w::label("Orbel", "notch-title"));
    GtkWidget* status = w::box(true, 4, "notch-status-pill");
    statusDot_ = p::dot(5.5);
    w::pack(status, statusDot_);
    statusText_ = w::label("", "notch-status-text");
    w::pack(status, statusText_);
    gtk_widget_set_valign(status, GTK_ALIGN_CENTER);
    w::pack(header_, status);
    w::pack(header_, w::flexibleSpace(), true);

    GtkWidget* profileRow = w::box(true, 4);
    profileSymbol_ = w::symbol("person.crop.circle", 10, "notch-symbol");
    w::pack(profileRow, profileSymbol_);
    w::pack(profileRow, w::label("", "notch-button-text"));
    profileButton_ = w::button(profileRow, "notch-profile-button", styles::action, [this] {
        if (actions_.onOpenAccount) actions_.onOpenAccount();
    });
    gtk_widget_set_valign(profileButton_, GTK_ALIGN_CENTER);
    w::pack(header_, profileButton_);

    // No field keeps this button, as nothing on it changes after it is built.
    GtkWidget* collapse =
        w::button(w::symbol("chevron.up", 10, "notch-symbol"), "notch-circle-button", styles::round, [this] {
            if (actions_.onExpandToggle) actions_.onExpandToggle();
        });
    w::setAccessibleName(collapse, "Collapse");
    w::setTooltip(collapse, "Collapse");
    gtk_widget_set_valign(collapse, GTK_ALIGN_CENTER);
    w::pack(header_, collapse);
    return header_;
}

GtkWidget* NotchBarContent::buildHintChips() {
    // Left empty here; update() adds the chips from the first model that shows them.
    hintChips_ = w::box(true, 7, "notch-hint-chips");
    gtk_box_set_homogeneous(GTK_BOX(hintChips_), TRUE);
    return hintChips_;
}

GtkWidget* NotchBarContent::buildUsageMeter() {
    usageMeter_ = w::box(false, 5, "notch-usage-meter");
    GtkWidget* line = w::box(true, 0);
    usageTitle_ = w::label("", "notch-usage-title");
    w::pack(line, usageTitle_);
    w::pack(line, w::flexibleSpace(), true);
    usageText_ = w::label("", "notch-usage-text");
    w::pack(line, usageText_);
    w::pack(usageMeter_, line);
    usageBar_ = p::bar(5.5, {1, 1, 1, 0.1}, true, 0);
    w::pack(usageMeter_, usageBar_);
    return usageMeter_;
}

GtkWidget* NotchBarContent::buildFooter() {
    footer_ = w::box(true, 8, "notch-footer");
    // Takes a pointer to the member rather than a copy of the function, so the handler reads the
    // action that is set at the time of the press.
    const auto fire = [this](std::function<void()> NotchBarActions::*action) {
        return [this, action] {
            if (actions_.*action) (actions_.*action)();
        };
    };
    hudButton_ = w::symbolTextButton("rectangle.on.rectangle", 10, "", "notch-footer-pill", styles::action,
                                     fire(&NotchBarActions::onToggleOverlay));
    w::pack(footer_, hudButton_);
    gestureButton_ = w::symbolTextButton("pause.fill", 10, "", "notch-footer-pill", styles::action,
                                         fire(&NotchBarActions::onToggleCircling));
    w::pack(footer_, gestureButton_);
    w::pack(footer_, w::flexibleSpace(), true);

    // Makes one permission button and hands its dot and label back through the references, so that
    // update() can recolour and reword them.
    const auto permission = [&](GtkWidget*& dot, GtkWidget*& text, std::function<void()> pressed) {
        GtkWidget* row = w::box(true, 3);
        dot = p::dot(5.5);
        w::pack(row, dot);
        text = w::label("", "notch-permission-text");
        w::pack(row, text);
        GtkWidget* button = w::button(row, "notch-permission", styles::action, std::move(pressed));
        w::pack(footer_, button);
    };
    permission(axDot_, axText_, fire(&NotchBarActions::onOpenAccessibility));
    permission(screenDot_, screenText_, fire(&NotchBarActions::onOpenScreenRecording));

    serverButton_ = w::button(w::symbol("gearshape", 11, "notch-symbol"), "notch-server-button", styles::action,
                              fire(&NotchBarActions::onEditServer));
    w::pack(footer_, serverButton_);
    quitButton_ =
        w::button(w::label("", "notch-quit-text"), "notch-quit-button", styles::action, fire(&NotchBarActions::onQuit));
    w::pack(footer_, quitButton_);
    return footer_;
}

// The content is laid out on the island's body, which leaves the ears out already: of the e + 14 points of
// padding from the frame's edge, 14 remain.
void NotchBarContent::updateHeader(const NotchHeader& header) {
    // The cast drops the fraction, so a top padding of 37.5 becomes a margin of 37.
    setMargins(expanded_, static_cast<int>(header.topPadding), kExpandedPadding, 13, kExpandedPadding);
    p::setDot(statusDot_, header.statusDotColor);
    w::setText(statusText_, header.statusText);
    // This compares the exact text: any wording other than "Ready" gets the paused look, so the
    // two must change together.
    w::setClass(statusText_, "notch-paused", header.statusText != "Ready");
    w::setSymbol(profileSymbol_, header.profileButton.symbol, 10);
    // The button is passed as a whole because no field keeps its label.
    w::setText(profileButton_, header.profileButton.text);
    w::setClass(profileButton_, "notch-accented", header.profileButtonAccented);
}

void NotchBarContent::update(const NotchBarViewModel& model, std::optional<Spring> animation) {
    const double ear = model.island.topEarRadius;
    if (model.content == NotchContent::collapsedPill) {
        const NotchCollapsedPill& pill = model.pill;
        gtk_widget_set_size_request(pill_, static_cast<int>(model.island.islandSize.width),
                                    static_cast<int>(pill.height));
        GtkWidget* row = gtk_bin_get_child(GTK_BIN(pill_));
        // The ears lie outside the body, so their radius comes off the padding: 16 points with a
        // radius of 6 leave a margin of 10 on either side.
        setMargins(row, 0, static_cast<int>(pill.horizontalPadding - ear), 0,
                   static_cast<int>(pill.horizontalPadding - ear));
        p::setDot(pillDot_, pill.dotColor, pill.dotGlowColor, pill.dotGlowRadius);
        gtk_widget_set_visible(pillCount_, pill.clipCount.has_value());
        if (pill.clipCount) w::setText(pillCountText_, *pill.clipCount);
        // The opacity applies to the row inside the button, the scale below to the button itself.
        gtk_widget_set_opacity(row, pill.opacity);
        notch_transforms::transformTo(pill_, {pill.scale, 0}, animation);
        // With a count of 12 the name reads "Orbel, 12 clips".
        w::setAccessibleName(pill_, pill.clipCount ? "Orbel, " + *pill.clipCount + " clips" : "Orbel");
        // The expanded widgets are left as they were; the next expanded model refreshes them
        // before they are shown again.
        show(model.content, animation);
        return;
    }

    updateHeader(model.header);
    gtk_widget_set_visible(hintChips_, model.showsHintChips);
    // The chips are built once. Later models only show or hide them, so a different chip list
    // would not appear.
    if (model.showsHintChips && !hintChipsBuilt_) {
        hintChipsBuilt_ = true;
        for (const NotchHintChip& chip : model.hintChips) {
            GtkWidget* row = w::box(true, 5, "notch-hint-chip");
            w::pack(row, w::label(chip.keyCap, "notch-key-cap"));
            w::pack(row, w::label(chip.label, "notch-hint-label"));
            w::pack(hintChips_, row, true);
        }
    }

    // The model must carry the profile or the player whenever its content names it, as both are
    // dereferenced here. Any other expanded content, including a value added later, falls to the
    // library.
    switch (model.content) {
        case NotchContent::profile:
            profile_->update(*model.profile, model.settingsRow);
            break;
        case NotchContent::player:
            player_->update(*model.player);
            break;
        default:
            library_->update(model.library, animation);
            break;
    }

    gtk_widget_set_visible(usageMeter_, model.showsUsageMeter);
    w::setText(usageTitle_, model.usageMeter.title);
    w::setText(usageText_, model.usageMeter.usageText);
    // The bar moves with its own spring, not with `animation`, so a new fraction is animated even
    // when the update brings no spring.
    p::setBar(usageBar_, model.usageMeter.color, model.usageMeter.fraction, NotchUsageMeter::kFractionSpring);

    const bool profile = model.content == NotchContent::profile;
    // The profile pane hides the footer, yet its fields are still updated below, so it is current
    // when it returns.
    gtk_widget_set_visible(footer_, !profile);
    const NotchFooter& footer = model.footer;
    w::setSymbolAndText(hudButton_, footer.hudButton.symbol, 10, footer.hudButton.text);
    w::setSymbolAndText(gestureButton_, footer.gestureButton.symbol, 10, footer.gestureButton.text);
    p::setDot(axDot_, footer.accessibility.color);
    w::setText(axText_, footer.accessibility.text);
    p::setDot(screenDot_, footer.screenRecording.color);
    w::setText(screenText_, footer.screenRecording.text);
    w::setTooltip(serverButton_, footer.serverTooltip);
    // The button holds just a symbol, so the tooltip text also serves as its accessible name.
    w::setAccessibleName(serverButton_, footer.serverTooltip);
    w::setText(quitButton_, footer.quitText);
    show(model.content, animation);
}

void NotchBarContent::show(NotchContent content, std::optional<Spring> animation) {
    // Repeated updates of the same content stop here; otherwise each one would restart the
    // entrance.
    if (content == shown_) return;
    // Has to be read before shown_ is overwritten.
    const bool expanding = shown_ == NotchContent::collapsedPill;
    shown_ = content;
    if (content == NotchContent::collapsedPill) {
        // The inner stack keeps its section while collapsed, and the pill needs no entrance
        // because update() has already transformed it.
        gtk_stack_set_visible_child_name(GTK_STACK(root_), "pill");
        return;
    }
    const auto [section, entrance] = [&]() -> std::pair<const char*, std::optional<NotchEntrance>> {
        if (content == NotchContent::profile) return {"profile", notch_entrances::profilePane};
        if (content == NotchContent::player) return {"player", notch_entrances::player};
        return {"library", std::nullopt};  // fades in only
    }();
    // The section is chosen before the outer stack turns, so the expanded content comes in with
    // the right one.
    gtk_stack_set_visible_child_name(GTK_STACK(sections_), section);
    gtk_stack_set_visible_child_name(GTK_STACK(root_), "expanded");
    // Without a spring only the entrances are skipped; the stacks keep their own crossfades of 180
    // and 160 ms.
    if (!animation) return;
    if (expanding) notch_transforms::enter(expanded_, notch_entrances::expandedContent, *animation);
    // The visible child is already the section chosen above. Going from the pill straight to the
    // player runs both entrances, the player's inside that of the expanded content; going from
    // library to player runs only this one.
    if (entrance) notch_transforms::enter(gtk_stack_get_visible_child(GTK_STACK(sections_)), *entrance, *animation);
}

}  // namespace orbel
