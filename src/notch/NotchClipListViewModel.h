#pragma once

#include "notch/NotchRagClip.h"
#include "platform/PlatformTerms.h"

#include <optional>
#include <string>
#include <vector>

namespace orbel {

class NotchPanelState;

// One of the two filter tabs.
struct NotchFilterTab {
    NotchClipFilter filter = NotchClipFilter::saved;
    std::string name;   // "★ Saved", "Recent"
    std::string count;  // "%lld"
    bool selected = false;
};

// One row of the list (`NotchClipRowView`). Values that follow the row's own hover flag are given for both cases.
struct NotchClipRow {
    NotchRagClip clip;  // handed back with the row's actions
    std::string title;
    std::string conceptName;
    std::optional<std::string> channel;  // "· " + channel, when there is one
    std::string rangeLabel;
    std::string playTooltip;  // "Watch right inside the Notch"
    std::string starSymbol;   // "star.fill" when saved, else "star"
    std::string starTooltip;  // "Remove from Saved" or "Save to Library"
    std::string removeTooltip;

    // Opacity of the gold play tile.
    double playTileOpacity(bool hovered) const;
};

// The clip library: tabs, search, rows or the empty text.
struct NotchClipListViewModel {
    static constexpr double kRowHeight = 54;
    static constexpr int kRowsWithoutScrolling = 4;
    // A library, not a feed: the first rows in list order, and search finds the others.
    static constexpr std::size_t kMaxRows = 50;

    NotchFilterTab savedTab;
    NotchFilterTab recentTab;
    bool showsClearRecent = false;
    std::string clearRecentText;
    bool showsSearchField = false;
    std::string searchQuery;  // as typed
    std::string searchPlaceholder;
    bool showsSearchClear = false;
    std::vector<NotchClipRow> rows;         // keyed by the clip's id, in list order; at most kMaxRows
    std::optional<std::string> emptyText;   // when there are no rows
    double scrollHeight = 0;                // min(rows, 4) × 54

    // The empty texts naming the gesture key or the island go through `terms`; the query is quoted as typed.
    static NotchClipListViewModel make(const NotchPanelState& state, const PlatformTerms& terms);
};

}  // namespace orbel
