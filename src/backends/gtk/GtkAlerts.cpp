/*
 * Builds a message dialog from the request, runs it until the user answers and returns the chosen
 * button with the field's text. Each button's index doubles as its GTK response id, which lets the
 * answer be read back without a lookup. The dialog lives only for the duration of the call.
 */
#include "backends/gtk/GtkAlerts.h"

#include <gtk/gtk.h>

namespace orbel {

AlertResponse GtkAlerts::runModal(const AlertRequest& request) {
    // The texts go in as arguments of "%s", so a percent sign in them is shown and not taken as a
    // format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
                                               request.messageText.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", request.informativeText.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.messageText.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        // GTK's own responses are negative, so indexes from 0 up cannot collide with them.
        gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons[i].c_str(), static_cast<int>(i));
    }
    if (!request.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);

    GtkWidget* entry = nullptr;
    if (request.textField) {
        entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), request.textField->value.c_str());
        // Enter in the field gives the default response, which is the first button.
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        // The theme's entry padding would make the field taller than asked; the width is the field's own, not
        // the dialog's.
        GtkCssProvider* compact = gtk_css_provider_new();
        gtk_css_provider_load_from_data(compact, "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }", -1,
                                        nullptr);
        // The style is attached to this entry's own context, so other entries keep the theme's
        // padding.
        gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(compact),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(compact);
        // Without this the message area would stretch the entry to its full width, past the size
        // requested below.
        gtk_widget_set_halign(entry, GTK_ALIGN_START);
        gtk_widget_set_size_request(entry, static_cast<int>(request.textField->width),
                                    static_cast<int>(request.textField->height));
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
        gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 0);
        gtk_widget_show(entry);
    }

    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    // This runs a nested main loop, so timers and other events are still handled before the call
    // returns.
    const int answer = gtk_dialog_run(GTK_DIALOG(dialog));
    AlertResponse response;
    // With two buttons, 0 and 1 pass through; closing the window gives GTK_RESPONSE_DELETE_EVENT,
    // which is negative, and becomes -1.
    response.buttonIndex = answer >= 0 && answer < static_cast<int>(request.buttons.size()) ? answer : -1;
    // The text belongs to the entry, so it is copied before the dialog is destroyed. It is filled
    // in even when no button was chosen.
    if (entry) response.fieldText = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return response;
}

}  // namespace orbel
