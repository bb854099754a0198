#include "backends/freedesktop/AyatanaStatusItem.h"

#include "backends/gtk/CairoGlyphPainter.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

namespace orbel {

namespace {

// The colour GTK replaces with the theme's foreground in a symbolic icon.
constexpr Color kSymbolicGrey{0.745, 0.745, 0.745, 1};
constexpr Color kLabelBlack{0, 0, 0, 1};

}  // namespace

AyatanaStatusItem::AyatanaStatusItem(std::string id, std::string iconFolder)
    : id_(std::move(id)), iconFolder_(std::move(iconFolder)) {
    g_mkdir_with_parents(iconFolder_.c_str(), 0700);
    indicator_ = app_indicator_new(id_.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_icon_theme_path(indicator_, iconFolder_.c_str());
    menu_ = gtk_menu_new();
    g_object_ref_sink(menu_);
    // The XEmbed fallback pops the menu up itself.
    g_signal_connect_swapped(menu_, "show", G_CALLBACK(+[](AyatanaStatusItem* self) { self->menuWillOpen(); }),
                             this);
}

AyatanaStatusItem::~AyatanaStatusItem() {
    if (watchedRoot_) g_signal_handler_disconnect(watchedRoot_, rootHandler_);
    g_signal_handlers_disconnect_by_data(menu_, this);
    g_object_unref(indicator_);
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
}

void AyatanaStatusItem::setImage(Size size, DrawingHandler handler, bool isTemplate) {
    const std::string name = id_ + (isTemplate ? "-status-symbolic" : "-status");
    const std::string path = iconFolder_ + "/" + name + ".svg";
    if (!handler || !CairoGlyphPainter::writeSvg(path, size.width, size.height, handler(size.width, size.height),
                                                 isTemplate ? kSymbolicGrey : kLabelBlack)) {
        return;
    }
    app_indicator_set_icon_full(indicator_, name.c_str(), "Orbel Zizeriv");
}

// The item's title is what hosts show on hovering it.
void AyatanaStatusItem::setToolTip(const std::string& text) { app_indicator_set_title(indicator_, text.c_str()); }

StatusItem::EntryId AyatanaStatusItem::addMenuEntry(StatusMenuEntry entry) {
    return insertMenuEntry(std::move(entry), rows_.size());
}

StatusItem::EntryId AyatanaStatusItem::insertMenuEntry(StatusMenuEntry entry, std::size_t position) {
    position = std::min(position, rows_.size());
    // Plain labels: a server address may hold underscores, which must not become mnemonics.
    GtkWidget* widget =
        entry.separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(entry.title.c_str());
    // No key equivalent is shown: the host draws the menu and no key pressed in it reaches us, so Super+Q would
    // do nothing. The keys that work are the global hot keys, and the titles name them.
    gtk_widget_set_sensitive(widget, entry.enabled);
    auto at = rows_.begin();
    std::advance(at, static_cast<std::ptrdiff_t>(position));
    Row& row = *rows_.insert(at, Row{widget, std::move(entry.action)});
    if (row.action) {
        // On the next turn of the loop, so that the host's click is answered before a dialog opens.
        g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                             g_idle_add_once(+[](gpointer stored) { static_cast<Row*>(stored)->action(); }, data);
                         }),
                         &row);
    }
    gtk_menu_shell_insert(GTK_MENU_SHELL(menu_), widget, static_cast<gint>(position));
    gtk_widget_show(widget);
    const EntryId id = nextId_++;
    byId_[id] = &row;
    return id;
}

std::size_t AyatanaStatusItem::menuEntryCount() const { return rows_.size(); }

void AyatanaStatusItem::setMenuEntryTitle(EntryId id, const std::string& title) {
    auto found = byId_.find(id);
    if (found == byId_.end() || GTK_IS_SEPARATOR_MENU_ITEM(found->second->widget)) return;
    gtk_menu_item_set_label(GTK_MENU_ITEM(found->second->widget), title.c_str());
}

void AyatanaStatusItem::assignMenu() {
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    watchMenuServer();
}

void AyatanaStatusItem::menuWillOpen() {
    if (onMenuWillOpen) onMenuWillOpen();
}

// A host asks the menu's root whether it is about to show before it reads the layout to draw it.
void AyatanaStatusItem::watchMenuServer() {
    DbusmenuServer* server = nullptr;
    g_object_get(indicator_, "dbus-menu-server", &server, nullptr);
    if (!server) return;
    DbusmenuMenuitem* root = nullptr;
    g_object_get(server, DBUSMENU_SERVER_PROP_ROOT_NODE, &root, nullptr);
    g_object_unref(server);
    if (!root) return;
    // The server keeps its root alive as long as the indicator keeps the server.
    g_object_unref(root);
    if (root == watchedRoot_) return;
    if (watchedRoot_) g_signal_handler_disconnect(watchedRoot_, rootHandler_);
    watchedRoot_ = root;
    rootHandler_ = g_signal_connect_swapped(
        root, DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW,
        G_CALLBACK(+[](AyatanaStatusItem* self) -> gboolean {
            self->menuWillOpen();
            return FALSE;
        }),
        this);
}

}  // namespace orbel
