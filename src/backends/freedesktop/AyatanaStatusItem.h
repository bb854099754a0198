#pragma once

#include "platform/StatusItem.h"

#include <list>
#include <map>
#include <string>

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace orbel {

// The tray item as a StatusNotifierItem with its menu on D-Bus (com.canonical.dbusmenu), through
// libayatana-appindicator. Where no StatusNotifier host runs, the library falls back to an XEmbed tray icon; where
// neither exists nothing shows and the application's commands stay reachable as its actions.
//
// The image is drawn once into an SVG in a private icon folder that the host is told about; a template image is
// drawn in the symbolic-icon grey, so that hosts recolour it to match their panel.
class AyatanaStatusItem final : public StatusItem {
public:
    // `iconFolder` is created when missing; `id` names the item on the bus and its icon.
    AyatanaStatusItem(std::string id, std::string iconFolder);
    ~AyatanaStatusItem() override;
    AyatanaStatusItem(const AyatanaStatusItem&) = delete;
    AyatanaStatusItem& operator=(const AyatanaStatusItem&) = delete;

    void setImage(Size size, DrawingHandler handler, bool isTemplate) override;
    void setToolTip(const std::string& text) override;
    EntryId addMenuEntry(StatusMenuEntry entry) override;
    EntryId insertMenuEntry(StatusMenuEntry entry, std::size_t position) override;
    std::size_t menuEntryCount() const override;
    void setMenuEntryTitle(EntryId id, const std::string& title) override;
    void assignMenu() override;

private:
    struct Row {
        GtkWidget* widget;
        std::function<void()> action;
    };
    void menuWillOpen();
    void watchMenuServer();

    std::string id_;
    std::string iconFolder_;
    AppIndicator* indicator_ = nullptr;
    GtkWidget* menu_ = nullptr;
    // Rows keep their address: the toolkit's signals point at them.
    std::list<Row> rows_;
    std::map<EntryId, Row*> byId_;
    EntryId nextId_ = 1;
    DbusmenuMenuitem* watchedRoot_ = nullptr;
    unsigned long rootHandler_ = 0;
};

}  // namespace orbel
