#pragma once

#include "notch/NotchBarActions.h"
#include "notch/NotchClipListViewModel.h"
#include "backends/gtk/notch/NotchAnimatedRows.h"
#include "backends/gtk/SpringAnimator.h"

#include <optional>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;

namespace orbel {

// The clip library: the Saved and Recent tabs on a gold pill that slides between them, "Clear recent", the
// search field with its clear button, and the scrolling rows or the empty text.
class NotchLibraryView {
public:
    explicit NotchLibraryView(const NotchBarActions& actions);
    ~NotchLibraryView();
    NotchLibraryView(const NotchLibraryView&) = delete;
    NotchLibraryView& operator=(const NotchLibraryView&) = delete;

    GtkWidget* widget() const { return root_; }
    // Rows come and go with `animation`, the spring of the change that caused the model, when there was one.
    void update(const NotchClipListViewModel& model, std::optional<Spring> animation);

private:
    GtkWidget* buildTabs();
    GtkWidget* buildSearch();
    GtkWidget* buildRow(const NotchClipRow& row);
    void updateTab(GtkWidget* tab, const NotchFilterTab& model);
    void slidePill();
    static int tick(GtkWidget* widget, void* clock, void* data);
    static int drawPill(GtkWidget* area, cairo_t* cr, void* data);

    const NotchBarActions& actions_;
    GtkWidget* root_ = nullptr;
    GtkWidget* pillArea_ = nullptr;  // the tabs' row, which draws the pill under them
    GtkWidget* savedTab_ = nullptr;
    GtkWidget* recentTab_ = nullptr;
    GtkWidget* clearRecent_ = nullptr;
    GtkWidget* search_ = nullptr;
    GtkWidget* searchEntry_ = nullptr;
    GtkWidget* searchClear_ = nullptr;
    GtkWidget* scroller_ = nullptr;
    GtkWidget* rows_ = nullptr;
    std::optional<NotchAnimatedRows> rowList_;  // over `rows_`
    GtkWidget* emptyText_ = nullptr;
    bool settingSearch_ = false;
    bool savedSelected_ = true;
    std::vector<NotchRagClip> shownClips_;
    SpringAnimator pill_{{0, 0}};  // x and width of the gold pill in the tab row
    bool pillPlaced_ = false;
    unsigned tickId_ = 0;
};

}  // namespace orbel
