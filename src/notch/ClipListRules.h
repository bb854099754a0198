#pragma once

#include "notch/NotchRagClip.h"
#include "platform/Observable.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbel {

// Pure rules over the clip library list, which holds recent and saved clips together.

// The spring that every replacement of the list is animated with.
constexpr Spring kClipListAnimation{0.34, 0.84};
constexpr std::size_t kMaxMergedClips = 6;

// Found clips first, then the current ones; the first clip of each id wins; at most six.
std::vector<NotchRagClip> mergeFoundClips(const std::vector<NotchRagClip>& found,
                                          const std::vector<NotchRagClip>& current);
// Every clip with the clip's id gets the opposite of the given clip's saved flag.
std::vector<NotchRagClip> toggleClipSaved(std::vector<NotchRagClip> list, const NotchRagClip& clip);
std::vector<NotchRagClip> removeClip(std::vector<NotchRagClip> list, const NotchRagClip& clip);
// Keeps the saved clips only.
std::vector<NotchRagClip> clearRecentClips(std::vector<NotchRagClip> list);
std::vector<NotchRagClip> tabClips(const std::vector<NotchRagClip>& list, NotchClipFilter filter);
// The tab's clips whose title, concept or channel holds the query, ignoring case and surrounding blanks.
std::vector<NotchRagClip> searchClips(const std::vector<NotchRagClip>& list, NotchClipFilter filter,
                                      std::string_view query);
// "Full", or the stretch as "m:ss–m:ss".
std::string clipRangeLabel(const NotchRagClip& clip);
// The tab to show once `list` has replaced the list: a list with nothing saved cannot stay on Saved.
NotchClipFilter filterAfterReplacing(const std::vector<NotchRagClip>& list, NotchClipFilter current);

}  // namespace orbel
