/*
 * Shows sign-in as two entries in one stack and keeps them in step with the model. Typing, Enter
 * and clicks go out through the actions object, and update brings the resulting view and model
 * back into the widgets. Field text is written back only where it differs, so an echo of the
 * user's own typing changes nothing. appeared and disappeared manage one delayed focus timer,
 * which must not outlive the page.
 */
#include "backends/gtk/onboarding/OnboardingSignInPage.h"

#include "backends/gtk/CairoBrandMarkPainter.h"
#include "backends/gtk/onboarding/OnboardingWidgets.h"
#include "service/EmailField.h"

#include <utility>

namespace orbel {

namespace {

constexpr const char* kEmailPlaceholder = "you@example.com";
constexpr const char* kCodePlaceholder = "12345678";
constexpr guint kFocusDelayMs = 150;
const TextStyle kPrimaryTitle{13.5, 600, Color{0, 0, 0}};

// The 66-point brand tile with its border and shadow, in an area wide enough for the shadow.
void paintBrandTile(cairo_t* cr, double width, double) {
    constexpr double side = 66, radius = 16, markSize = 38;
    const double x = (width - side) / 2, y = 4;
    // Seven faint rounded squares lie on top of each other. The outermost edge gets one layer of
    // about 3% black, while the area under all seven adds up to about 20%, which gives the soft
    // falloff. Larger rings rise by only 0.6 per step, so the shadow reaches further below the
    // tile than above it.
    for (int ring = 7; ring >= 1; --ring) {  // a soft shadow, 6 points down
        addRoundedRectAt(cr, x - ring, y + 6 - ring * 0.6, side + 2 * ring, side + 2 * ring, radius + ring);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45 / 14);
        cairo_fill(cr);
    }
    addRoundedRectAt(cr, x, y, side, side, radius);
    setSourceColor(cr, kOnboardingIconTile);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setSourceColor(cr, kWhite.withAlpha(0.14));
    cairo_stroke(cr);
    cairo_save(cr);
    // Centres the 38 mark in the 66 tile, 14 in from each side; save and restore keep the shift
    // from leaking into later drawing.
    cairo_translate(cr, x + (side - markSize) / 2, y + (side - markSize) / 2);
    paintBrandMark(cr, OrbelBrandMark{.size = markSize, .inverse = true}, markSize, markSize);
    cairo_restore(cr);
}

GtkWidget* field(const char* styleClass, const char* placeholder) {
    GtkWidget* entry = gtk_entry_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(entry), styleClass);
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), placeholder);
    // Border and background come from the style class, so the entry's own frame is off.
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    // A minimal width request lets the surrounding box decide how wide the field is, instead of
    // the entry's default number of characters.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    // There is no separate label beside the field, so the placeholder also serves as its name for
    // screen readers.
    atk_object_set_name(gtk_widget_get_accessible(entry), placeholder);
    return entry;
}

void setText(GtkWidget* entry, const std::string& text) {
    // When the model only repeats what was typed, the cursor stays put and no signal fires. A real
    // difference does emit "changed", so the new text also travels back through setEmail or
    // setCode.
    if (text != gtk_entry_get_text(GTK_ENTRY(entry))) gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}

void setOpacityStyle(GtkWidget* button, double whiteOpacity) {
    setLabelStyle(buttonLabel(button), TextStyle{12, 500, kWhite.withAlpha(whiteOpacity)});
}

}  // namespace

OnboardingSignInPage::OnboardingSignInPage(OnboardingViewActions& actions) : actions_(actions) { build(); }

OnboardingSignInPage::~OnboardingSignInPage() {
    // The timer's data is this page, so a pending one would otherwise run on a destroyed object.
    if (focusTimer_) g_source_remove(focusTimer_);
    g_object_unref(root_);
}

gboolean OnboardingSignInPage::drawPlaceholder(GtkWidget* field, cairo_t* cr, gpointer placeholder) {
    // GTK 3 hides a placeholder while its field has the focus, and these fields mostly have it.
    if (gtk_entry_get_text_length(GTK_ENTRY(field)) > 0 || !gtk_widget_has_focus(field)) return FALSE;
    // Created from the widget, so the layout takes over the field's own font.
    PangoLayout* layout = gtk_widget_create_pango_layout(field, static_cast<const char*>(placeholder));
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(field), &area);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_save(cr);
    // Clipping to the text area keeps a long placeholder from running over the field's padding and
    // border.
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    // Centres the line vertically: an 18-high line in a 24-high area starts 3 down.
    cairo_move_to(cr, area.x, area.y + (area.height - height) / 2.0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return FALSE;
}

void OnboardingSignInPage::build() {
    root_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    g_object_ref_sink(root_);
    // A width of -1 sets no minimum, so the area takes the column's width and paintBrandTile
    // centres the tile in it.
    gtk_box_pack_start(GTK_BOX(root_), paintedArea(-1, 84, paintBrandTile), FALSE, FALSE, 8);

    title_ = styledLabel("", TextStyle{20, 700});
    subtitle_ = styledLabel("", TextStyle{13, 400, kWhite.withAlpha(0.62)}, true);
    gtk_box_pack_start(GTK_BOX(root_), title_, FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(root_), subtitle_, FALSE, FALSE, 4);

    entries_ = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(entries_), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    gtk_stack_set_transition_duration(GTK_STACK(entries_), 300);
    // The stack takes the height of the entry on show rather than that of the taller one, so the
    // e-mail entry leaves no gap above the status line.
    gtk_stack_set_vhomogeneous(GTK_STACK(entries_), FALSE);
    gtk_widget_set_margin_top(entries_, 18);
    gtk_box_pack_start(GTK_BOX(root_), entries_, FALSE, FALSE, 0);

    GtkWidget* emailEntry = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    emailField_ = field("orbel-field", kEmailPlaceholder);
    gtk_entry_set_input_purpose(GTK_ENTRY(emailField_), GTK_INPUT_PURPOSE_EMAIL);
    gtk_entry_set_max_length(GTK_ENTRY(emailField_), static_cast<gint>(EmailField::kMaxLength));
    sendButton_ = textButton("Continue →", kPrimaryTitle, "orbel-primary");
    gtk_box_pack_start(GTK_BOX(emailEntry), emailField_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(emailEntry), sendButton_, FALSE, FALSE, 0);
    gtk_stack_add_named(GTK_STACK(entries_), emailEntry, "email");

    GtkWidget* codeEntry = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    codeField_ = field("orbel-code-field", kCodePlaceholder);
    gtk_entry_set_input_purpose(GTK_ENTRY(codeField_), GTK_INPUT_PURPOSE_DIGITS);
    gtk_entry_set_alignment(GTK_ENTRY(codeField_), 0.5);
    localCode_ = styledLabel("", TextStyle{11.5, 600, kOnboardingGold});
    gtk_label_set_selectable(GTK_LABEL(localCode_), TRUE);
    // Making a label selectable also lets it take the focus, so this has to come second. The code
    // can still be selected with the mouse, but tabbing skips it.
    gtk_widget_set_can_focus(localCode_, FALSE);
    verifyButton_ = textButton("Verify & Continue", kPrimaryTitle, "orbel-primary");
    GtkWidget* links = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    resendButton_ = textButton("Resend code", TextStyle{12, 500, kWhite.withAlpha(0.65)}, "orbel-link");
    changeEmailButton_ = textButton("Change email", TextStyle{12, 500, kWhite.withAlpha(0.65)}, "orbel-link");
    gtk_box_pack_start(GTK_BOX(links), resendButton_, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(links), changeEmailButton_, FALSE, FALSE, 0);
    for (GtkWidget* child : {codeField_, localCode_, verifyButton_, links}) {
        gtk_box_pack_start(GTK_BOX(codeEntry), child, FALSE, FALSE, 0);
    }
    gtk_stack_add_named(GTK_STACK(entries_), codeEntry, "code");

    status_ = styledLabel("", TextStyle{12, 500, kStatusTextColor}, true);
    gtk_widget_set_margin_top(status_, 12);
    gtk_box_pack_start(GTK_BOX(root_), status_, FALSE, FALSE, 0);

    // Connected after the default handler, so the text lands on top of the field's finished
    // background. The cast only satisfies the pointer type: the string is a constant that lives as
    // long as the program and is only read.
    g_signal_connect_after(emailField_, "draw", G_CALLBACK(drawPlaceholder), const_cast<char*>(kEmailPlaceholder));
    g_signal_connect_after(codeField_, "draw", G_CALLBACK(drawPlaceholder), const_cast<char*>(kCodePlaceholder));
    // These handlers carry the actions object rather than the page, so it has to outlive the
    // widgets.
    g_signal_connect(emailField_, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
                         static_cast<OnboardingViewActions*>(data)->setEmail(gtk_entry_get_text(GTK_ENTRY(editable)));
                     }),
                     &actions_);
    g_signal_connect(codeField_, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
                         static_cast<OnboardingViewActions*>(data)->setCode(gtk_entry_get_text(GTK_ENTRY(editable)));
                     }),
                     &actions_);
    g_signal_connect(emailField_, "activate",
                     G_CALLBACK(+[](GtkEntry*, gpointer data) { static_cast<OnboardingViewActions*>(data)->sendCode(); }),
                     &actions_);
    g_signal_connect(codeField_, "activate", G_CALLBACK(+[](GtkEntry*, gpointer data) {
                         static_cast<OnboardingViewActions*>(data)->verifyCode();
                     }),
                     &actions_);
    onClicked(sendButton_, [this] { actions_.sendCode(); });
    onClicked(verifyButton_, [this] { actions_.verifyCode(); });
    onClicked(resendButton_, [this] { actions_.resendCode(); });
    onClicked(changeEmailButton_, [this] { actions_.changeEmail(); });
    // Also shows the local code and status labels, which update then hides when they have no
    // content. Another show_all on the page would bring them back until the next update.
    gtk_widget_show_all(root_);
}

void OnboardingSignInPage::update(const SignInView& view, const std::optional<StatusLineView>& status,
                                  const OnboardingModel& model) {
    setLabelText(title_, view.title);
    setLabelText(subtitle_, view.subtitle);
    setText(emailField_, model.email);
    setText(codeField_, model.code);
    setButtonTitle(sendButton_, view.primary.title);
    setButtonTitle(verifyButton_, view.primary.title);
    // Both buttons get the same title, but only the one in the current entry follows the enabled
    // flag; the other keeps its last state until its entry is shown.
    gtk_widget_set_sensitive(view.codeEntry ? verifyButton_ : sendButton_, view.primary.enabled);
    gtk_widget_set_visible(localCode_, view.localCodeLine.has_value());
    if (view.localCodeLine) setLabelText(localCode_, *view.localCodeLine);
    setButtonTitle(resendButton_, view.resend.title);
    gtk_widget_set_sensitive(resendButton_, view.resend.enabled);
    setOpacityStyle(resendButton_, view.resendOpacity);
    gtk_widget_set_visible(status_, status.has_value());
    if (status) {
        setLabelText(status_, status->text);
        setLabelStyle(status_, TextStyle{12, 500, status->color});
    }
    // Acts only on a change of entry, so ordinary updates while typing leave the focus alone. The
    // initial false matches the stack, which starts on its first child, the e-mail entry; a first
    // update for that entry therefore sets no focus, and appeared has to be called for it.
    if (view.codeEntry != codeEntry_) {
        codeEntry_ = view.codeEntry;
        // Switched before the focus is moved, so that the focused field belongs to the entry on
        // show.
        gtk_stack_set_visible_child_name(GTK_STACK(entries_), codeEntry_ ? "code" : "email");
        appeared(view);
    }
}

void OnboardingSignInPage::appeared(const SignInView& view) {
    // Cancels an earlier delay first, so repeated calls leave at most one timer and a late e-mail
    // focus can't pull the cursor out of the code field.
    disappeared();
    if (view.codeEntry) {
        gtk_widget_grab_focus(codeField_);
        return;
    }
    if (!view.focusEmailOnAppear) return;
    focusTimer_ = g_timeout_add_once(kFocusDelayMs, +[](gpointer data) {
        auto* page = static_cast<OnboardingSignInPage*>(data);
        // The source removes itself after this one run, so its id is cleared here; otherwise
        // disappeared or the destructor would try to remove a source that is gone.
        page->focusTimer_ = 0;
        gtk_widget_grab_focus(page->emailField_);
        // Taking the focus selects the whole text; moving the cursor to the end drops that
        // selection, so the next key adds to the address instead of replacing it.
        gtk_editable_set_position(GTK_EDITABLE(page->emailField_), -1);
    }, this);
}

void OnboardingSignInPage::disappeared() {
    // The id is zeroed along with the removal, which makes a second call harmless.
    if (focusTimer_) g_source_remove(std::exchange(focusTimer_, 0));
}

}  // namespace orbel
