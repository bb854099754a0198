/*
 * Turns the panel state into what the clip library shows. The rows are the clips that searchClips
 * finds for the chosen tab and query, cut to kMaxRows; the empty text and the scroll height depend
 * on the finished rows and so come last. make only reads the state, so it can run for every
 * render.
 */
#include "notch/NotchClipListViewModel.h"

#include "notch/ClipListRules.h"
#include "notch/NotchPanelState.h"
#include "platform/PlatformTerms.h"

#include <algorithm>
#include <cstdio>

namespace orbel {

namespace {

std::string countText(std::size_t count) {
    // 32 bytes hold any 64-bit number with its sign and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    return text;
}

NotchClipRow rowFor(const NotchRagClip& clip) {
    NotchClipRow row;
    row.clip = clip;
    row.title = clip.title;
    row.conceptName = clip.conceptName;
    if (!clip.channel.empty()) row.channel = "· " + clip.channel;
    row.rangeLabel = clipRangeLabel(clip);
    row.playTooltip = "Watch right inside the Notch";
    row.starSymbol = clip.saved ? "star.fill" : "star";
    row.starTooltip = clip.saved ? "Remove from Saved" : "Save to Library";
    row.removeTooltip = "Remove clip";
    return row;
}

}  // namespace

double NotchClipRow::playTileOpacity(bool hovered) const {
    if (hovered) return 0.28;
    return clip.saved ? 0.2 : 0.13;
}

NotchClipListViewModel NotchClipListViewModel::make(const NotchPanelState& state, const PlatformTerms& terms) {
    const auto& clips = state.recentClips.get();
    const NotchClipFilter filter = state.clipFilter;
    const std::string& query = state.searchQuery;

    NotchClipListViewModel model;
    const auto saved = static_cast<std::size_t>(std::count_if(clips.begin(), clips.end(),
                                                              [](const NotchRagClip& c) { return c.saved; }));
    model.savedTab = {NotchClipFilter::saved, "★ Saved", countText(saved), filter == NotchClipFilter::saved};
    // Every clip is on exactly one tab: of 5 clips with 2 saved, the tabs read "2" and "3".
    model.recentTab = {NotchClipFilter::recent, "Recent", countText(clips.size() - saved),
                       filter == NotchClipFilter::recent};

    // Judged without the query. If it followed the search results, a query without matches would
    // hide the very field needed to change it.
    const bool tabHoldsClips = !tabClips(clips, filter).empty();
    model.showsClearRecent = filter == NotchClipFilter::recent && tabHoldsClips;
    model.clearRecentText = "Clear recent";
    model.showsSearchField = tabHoldsClips;
    model.searchQuery = query;
    model.searchPlaceholder = "Search clips by topic or title…";
    model.showsSearchClear = !query.empty();

    const std::vector<NotchRagClip> found = searchClips(clips, filter, query);
    // The limit applies after the search, so a match beyond the first 50 clips of the tab can
    // still show.
    for (std::size_t i = 0; i < found.size() && i < kMaxRows; ++i) model.rows.push_back(rowFor(found[i]));
    if (model.rows.empty()) {
        // A query takes precedence, even on a tab that holds no clips at all.
        if (!query.empty()) {
            model.emptyText = "No clips matching \"" + query + "\".";
        } else if (filter == NotchClipFilter::recent) {
            model.emptyText = withPlatformTerms(terms, "Hold ⌥ and circle any formula — matched lecture clips land here.");
        } else {
            model.emptyText =
                withPlatformTerms(terms, "No saved clips yet — star any clip (☆) to keep it right here in your Notch.");
        }
    }
    // 2 rows give 108, and 7 rows give 4 × 54 = 216 and scroll; no rows give 0.
    model.scrollHeight =
        static_cast<double>(std::min<std::size_t>(model.rows.size(), kRowsWithoutScrolling)) * kRowHeight;
    return model;
}

}  // namespace orbel
