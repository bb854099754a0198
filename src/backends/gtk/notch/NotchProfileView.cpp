/*
 * Builds the profile pane's widgets once and then only refills them. The constructor stacks the
 * account part, the sign-in card, the message line and the settings row in one vertical box, and
 * update() shows either of the first two and writes the model's texts into it. Presses and typing
 * go the other way, through callbacks looked up in the shared NotchBarActions at the moment of the
 * event. Since update() also writes into the entry fields, settingEntry_ mutes their change
 * callback meanwhile, and shownLayout_ remembers the last layout so that the focus moves only when
 * it changes.
 */
#include "backends/gtk/notch/NotchProfileView.h"

#include "backends/gtk/notch/NotchPaintedWidgets.h"
#include "backends/gtk/notch/NotchWidgets.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace w = notch_widgets;
namespace styles = notch_button_styles;
namespace p = notch_painted;

namespace {

// Recolours the text the label already holds, so the text has to be set before this runs. Each
// channel is clamped to 0…1 and rounded to a byte: 0.5 gives 127.5, hence 128, written as 80 in
// hex. The opacity becomes a whole percentage, 0.55 giving 55%.
void setLabelColor(GtkWidget* label, Color color) {
    const auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    gchar* hex = g_strdup_printf("#%02x%02x%02x", byte(color.red), byte(color.green), byte(color.blue));
    gchar* alpha = g_strdup_printf("%d%%", static_cast<int>(std::lround(std::clamp(color.alpha, 0.0, 1.0) * 100)));
    // The escaping variant keeps a text with & or < from being read as markup. The text is copied
    // here, before the label that owns it is given new content.
    gchar* markup = g_markup_printf_escaped("<span foreground=\"%s\" fgalpha=\"%s\">%s</span>", hex, alpha,
                                            gtk_label_get_text(GTK_LABEL(label)));
    g_free(hex);
    g_free(alpha);
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
}

}  // namespace

// The packing order is the order on screen. Both the account part and the sign-in card start out
// visible with empty texts, so update() has to run before the pane is shown.
NotchProfileView::NotchProfileView(const NotchBarActions& actions) : actions_(actions) {
    root_ = w::box(false, 11, "notch-profile");
    w::pack(root_, buildAccount());
    w::pack(root_, buildSignIn());
    message_ = w::label("", "notch-profile-message");
    gtk_label_set_line_wrap(GTK_LABEL(message_), TRUE);
    w::pack(root_, message_);
    w::pack(root_, buildSettings());
    // Turns the new widget's floating reference into one the view owns, which keeps root_ valid
    // while it is taken out of a container. The destructor gives it back.
    g_object_ref_sink(root_);
}

NotchProfileView::~NotchProfileView() { g_object_unref(root_); }

GtkWidget* NotchProfileView::buildAccount() {
    account_ = w::box(false, 11);
    GtkWidget* card = w::box(true, 11, "notch-card notch-account-card");
    GtkWidget* tile = w::box(false, 0, "notch-brand-tile");
    gtk_widget_set_size_request(tile, 38, 38);
    GtkWidget* mark = p::brandMark(22, true);
    gtk_widget_set_halign(mark, GTK_ALIGN_CENTER);
    gtk_box_set_center_widget(GTK_BOX(tile), mark);
    gtk_widget_set_valign(tile, GTK_ALIGN_CENTER);
    w::pack(card, tile);
    accountEmail_ = w::label("", "notch-account-email");
    gtk_label_set_ellipsize(GTK_LABEL(accountEmail_), PANGO_ELLIPSIZE_END);
    gtk_widget_set_valign(accountEmail_, GTK_ALIGN_CENTER);
    // The address takes the width the two buttons leave, and its ellipsis lets it shrink instead
    // of pushing them out.
    w::pack(card, accountEmail_, true);
    refresh_ = w::button(w::symbol("arrow.clockwise", 10, "notch-symbol"), "notch-refresh", styles::action, [this] {
        if (actions_.onProfileRefresh) actions_.onProfileRefresh();
    });
    gtk_widget_set_valign(refresh_, GTK_ALIGN_CENTER);
    w::pack(card, refresh_);
    signOut_ = w::button(w::label("", "notch-sign-out-text"), "notch-sign-out", styles::action, [this] {
        if (actions_.onProfileSignOut) actions_.onProfileSignOut();
    });
    gtk_widget_set_valign(signOut_, GTK_ALIGN_CENTER);
    w::pack(card, signOut_);
    w::pack(account_, card);

    GtkWidget* usage = w::box(false, 6, "notch-usage-card");
    GtkWidget* line = w::box(true, 0);
    usageTitle_ = w::label("", "notch-usage-card-title");
    w::pack(line, usageTitle_);
    w::pack(line, w::flexibleSpace(), true);
    usageText_ = w::label("", "notch-usage-card-text");
    w::pack(line, usageText_);
    w::pack(usage, line);
    usageBar_ = p::bar(6, {1, 1, 1, 0.11}, false, NotchProfileViewModel::kMinimumBarWidth);
    w::pack(usage, usageBar_);
    w::pack(account_, usage);
    return account_;
}

// Makes one entry field and ties it to two callbacks named by member pointers, so the e-mail and
// code fields share this code. The pointers are resolved at each event, so a callback assigned
// after the pane was built still works, and an empty one is skipped.
GtkWidget* NotchProfileView::entry(const char* classes,
                                   std::function<void(const std::string&)> NotchBarActions::*changed,
                                   std::function<void()> NotchBarActions::*activate) {
    GtkWidget* field = gtk_entry_new();
    gtk_entry_set_has_frame(GTK_ENTRY(field), FALSE);
    w::addClasses(field, classes);
    struct Binding {
        NotchProfileView* view;
        std::function<void(const std::string&)> NotchBarActions::*changed;
        std::function<void()> NotchBarActions::*activate;
    };
    // Both signals share this one object, but only the "changed" connection has a destroy
    // function. Giving "activate" one as well would delete it twice.
    auto* binding = new Binding{this, changed, activate};
    g_signal_connect_data(
        field, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
            auto* b = static_cast<Binding*>(data);
            const auto& handler = b->view->actions_.*(b->changed);
            // Silent while setEntry() writes, otherwise each text coming from the model would be
            // reported back as if the user had typed it.
            if (!b->view->settingEntry_ && handler) handler(gtk_entry_get_text(GTK_ENTRY(editable)));
        }),
        binding, +[](gpointer data, GClosure*) { delete static_cast<Binding*>(data); }, GConnectFlags(0));
    // Return submits even while a request runs; only the buttons wait.
    g_signal_connect(field, "activate", G_CALLBACK(+[](GtkEntry*, gpointer data) {
                         auto* b = static_cast<Binding*>(data);
                         const auto& handler = b->view->actions_.*(b->activate);
                         if (handler) handler();
                     }),
                     binding);
    gtk_widget_set_hexpand(field, TRUE);
    gtk_widget_show(field);
    return field;
}

// Both rows are built here and update() shows one at a time. Return in a field and the button
// beside it run the same callback.
GtkWidget* NotchProfileView::buildSignIn() {
    signIn_ = w::box(false, 8, "notch-card notch-sign-in-card");
    title_ = w::label("", "notch-sign-in-title");
    w::pack(signIn_, title_);
    subtitle_ = w::label("", "notch-sign-in-subtitle");
    gtk_label_set_line_wrap(GTK_LABEL(subtitle_), TRUE);
    w::pack(signIn_, subtitle_);

    emailRow_ = w::box(true, 8);
    emailEntry_ = entry("notch-field notch-email-field", &NotchBarActions::onProfileEmailChanged,
                        &NotchBarActions::onSendProfileCode);
    w::pack(emailRow_, emailEntry_, true);
    send_ = w::button(w::label("", "notch-gold-action-text"), "notch-gold-action", styles::action, [this] {
        if (actions_.onSendProfileCode) actions_.onSendProfileCode();
    });
    w::pack(emailRow_, send_);
    w::pack(signIn_, emailRow_);

    codeRow_ = w::box(true, 8);
    codeEntry_ = entry("notch-field notch-code-field", &NotchBarActions::onProfileCodeChanged,
                       &NotchBarActions::onVerifyProfileCode);
    w::pack(codeRow_, codeEntry_, true);
    verify_ = w::button(w::label("", "notch-gold-action-text"), "notch-gold-action", styles::action, [this] {
        if (actions_.onVerifyProfileCode) actions_.onVerifyProfileCode();
    });
    w::pack(codeRow_, verify_);
    back_ = w::button(w::label("", "notch-back-text"), "notch-back", w::kPlainButton, [this] {
        if (actions_.onProfileBack) actions_.onProfileBack();
    });
    w::pack(codeRow_, back_);
    w::pack(signIn_, codeRow_);

    devCode_ = w::label("", "notch-dev-code");
    // Lets the user mark the code and copy it into the field.
    gtk_label_set_selectable(GTK_LABEL(devCode_), TRUE);
    w::pack(signIn_, devCode_);
    return signIn_;
}

GtkWidget* NotchProfileView::buildSettings() {
    GtkWidget* row = w::box(true, 8, "notch-settings-row");
    setupGuide_ = w::symbolTextButton("hand.raised", 10, "", "notch-footer-pill", styles::action, [this] {
        if (actions_.onOpenSetupGuide) actions_.onOpenSetupGuide();
    });
    w::pack(row, setupGuide_);
    server_ = w::symbolTextButton("gearshape", 10, "", "notch-footer-pill", styles::action, [this] {
        if (actions_.onEditServer) actions_.onEditServer();
    });
    w::pack(row, server_);
    quit_ = w::button(w::label("", "notch-quit-text"), "notch-quit-button", styles::action, [this] {
        if (actions_.onQuit) actions_.onQuit();
    });
    w::pack(row, quit_);
    return row;
}

// A text equal to the field's is left alone, so a model that hands back what was just typed does
// not disturb the cursor or the selection.
void NotchProfileView::setEntry(GtkWidget* field, const std::string& text) {
    if (text == gtk_entry_get_text(GTK_ENTRY(field))) return;
    // GTK emits "changed" before gtk_entry_set_text returns, so the flag has to be up around
    // exactly this call.
    settingEntry_ = true;
    gtk_entry_set_text(GTK_ENTRY(field), text.c_str());
    settingEntry_ = false;
}

void NotchProfileView::update(const NotchProfileViewModel& model, const NotchSettingsRow& settings) {
    const bool signedIn = model.layout == NotchProfileLayout::signedIn;
    gtk_widget_set_visible(account_, signedIn);
    gtk_widget_set_visible(signIn_, !signedIn);
    if (signedIn) {
        // Only the part on show is refreshed. The hidden one may keep old texts, because the
        // update that shows it also rewrites them.
        w::setText(accountEmail_, model.accountEmail);
        w::setTooltip(refresh_, model.refreshTooltip);
        // This button has just a symbol, so the tooltip also serves as its name for screen
        // readers.
        w::setAccessibleName(refresh_, model.refreshTooltip);
        w::setText(signOut_, model.signOutText);
        w::setText(usageTitle_, model.usageTitle);
        w::setText(usageText_, model.usageText);
        p::setBar(usageBar_, model.meterColor, model.barFraction);
    } else {
        const bool codeEntry = model.layout == NotchProfileLayout::codeEntry;
        w::setText(title_, model.title);
        w::setText(subtitle_, model.subtitle);
        // The rows are switched before the focus is moved, so that the field receiving it is
        // already visible.
        gtk_widget_set_visible(emailRow_, !codeEntry);
        gtk_widget_set_visible(codeRow_, codeEntry);
        // The row that held the focus (the field, or Send) has gone: the keys typed next belong in the new one,
        // without selecting: the address kept in its field is not to be typed over.
        if (model.layout != shownLayout_) {
            gtk_entry_grab_focus_without_selecting(GTK_ENTRY(codeEntry ? codeEntry_ : emailEntry_));
        }
        gtk_entry_set_placeholder_text(GTK_ENTRY(emailEntry_), model.emailPlaceholder.c_str());
        gtk_entry_set_placeholder_text(GTK_ENTRY(codeEntry_), model.codePlaceholder.c_str());
        // Both fields are filled whichever row is visible, so the address is still there when the
        // user goes back from the code.
        setEntry(emailEntry_, model.emailInput);
        setEntry(codeEntry_, model.codeInput);
        w::setText(send_, model.sendText);
        gtk_widget_set_sensitive(send_, model.sendEnabled);
        w::setText(verify_, model.verifyText);
        gtk_widget_set_sensitive(verify_, model.verifyEnabled);
        w::setText(back_, model.backText);
        gtk_widget_set_visible(devCode_, model.devCodeHint.has_value());
        if (model.devCodeHint) w::setText(devCode_, *model.devCodeHint);
    }
    // Recorded for the signed-in layout too. After emailEntry, signedIn, emailEntry the third
    // update sees a change and focuses the address field, while a first update with emailEntry
    // matches the initial value and leaves the focus alone.
    shownLayout_ = model.layout;
    gtk_widget_set_visible(message_, model.message.has_value());
    if (model.message) {
        // The text goes in first, because setLabelColor() reads it back from the label.
        gtk_label_set_text(GTK_LABEL(message_), model.message->text.c_str());
        setLabelColor(message_, model.message->color);
    }

    w::setSymbolAndText(setupGuide_, settings.setupGuide.symbol, 10, settings.setupGuide.text);
    w::setSymbolAndText(server_, settings.server.symbol, 10, settings.server.text);
    w::setText(quit_, settings.quitText);
}

}  // namespace orbel
