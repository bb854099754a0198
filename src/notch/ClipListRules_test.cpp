/*
 * Checks the list rules through the order of ids they return, which makes a lost, repeated or
 * misplaced clip visible in one comparison. Clips come from a small factory, and a test changes
 * only the fields it is about. Where flags, tabs or labels matter, they are checked directly.
 */
#include "notch/ClipListRules.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

// Title and concept both contain the id, so a search for the id would match unless a test
// overwrites them.
NotchRagClip clip(std::string id, bool saved = false) {
    return NotchRagClip{id, "v", "concept of " + id, "Title " + id, "", 0, 60, false, "https://v.test/" + id, saved};
}

std::vector<std::string> ids(const std::vector<NotchRagClip>& list) {
    std::vector<std::string> out;
    for (const auto& each : list) out.push_back(each.id);
    return out;
}

TEST(ClipListRules, MergingPutsFoundClipsFirstAndKeepsSix) {
    const std::vector<NotchRagClip> found{clip("f1"), clip("f2"), clip("f3"), clip("f4")};
    const std::vector<NotchRagClip> listed{clip("l1"), clip("l2"), clip("l3", true), clip("l4"), clip("l5")};
    // Four found clips leave two of the six places, which go to l1 and l2.
    EXPECT_EQ(ids(mergeFoundClips(found, listed)), (std::vector<std::string>{"f1", "f2", "f3", "f4", "l1", "l2"}))
        << "the saved l3 beyond the sixth place is dropped too";
}

TEST(ClipListRules, AFoundClipAlreadyListedMovesToTheFrontWithItsOwnFlag) {
    // Three copies of b compete: the first found one, unsaved, wins over the second found one and
    // the listed one, both saved.
    const auto merged = mergeFoundClips({clip("b", false), clip("b", true)}, {clip("a"), clip("b", true)});
    EXPECT_EQ(ids(merged), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(merged[0].saved);
}

TEST(ClipListRules, ToggleRemoveAndClearMatchById) {
    // The id a appears twice to show that a rule reaches every copy, not just the first.
    const std::vector<NotchRagClip> list{clip("a"), clip("b", true), clip("a"), clip("c")};
    const auto toggled = toggleClipSaved(list, clip("a", false));
    EXPECT_TRUE(toggled[0].saved);
    EXPECT_TRUE(toggled[2].saved);
    // b was saved from the start and is not matched, so it keeps its flag.
    EXPECT_TRUE(toggled[1].saved);
    EXPECT_FALSE(toggled[3].saved);
    // The flag comes from the clip given, not from the listed copies.
    EXPECT_FALSE(toggleClipSaved(list, clip("b", true))[1].saved);
    EXPECT_EQ(ids(removeClip(list, clip("a"))), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ids(removeClip(list, clip("A"))), ids(list)) << "ids compare case-sensitively";
    // After the toggle both a copies and b are saved, so c is the only clip cleared.
    EXPECT_EQ(ids(clearRecentClips(toggled)), (std::vector<std::string>{"a", "b", "a"}));
}

TEST(ClipListRules, TabsSplitBySavedFlagInListOrder) {
    const std::vector<NotchRagClip> list{clip("a"), clip("b", true), clip("c"), clip("d", true)};
    EXPECT_EQ(ids(tabClips(list, NotchClipFilter::recent)), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ids(tabClips(list, NotchClipFilter::saved)), (std::vector<std::string>{"b", "d"}));
    // Starring moves a clip from Recent to Saved.
    const auto starred = toggleClipSaved(list, list[0]);
    EXPECT_EQ(ids(tabClips(starred, NotchClipFilter::saved)), (std::vector<std::string>{"a", "b", "d"}));
}

TEST(ClipListRules, SearchIgnoresCaseAndBlanksAndLooksAtTitleConceptAndChannel) {
    NotchRagClip byConcept = clip("1");
    byConcept.conceptName = "eigenvalues of a matrix";
    NotchRagClip byChannel = clip("2");
    byChannel.channel = "Élodie's Lectures";
    // Only the id, video id and address hold "eigen" here; title and concept are overwritten so
    // that a match could come only from fields the search must ignore.
    NotchRagClip byIdOnly = clip("eigen:3");
    byIdOnly.videoId = "eigen";
    byIdOnly.url = "https://v.test/eigen";
    byIdOnly.conceptName = "other";
    byIdOnly.title = "other";
    const std::vector<NotchRagClip> list{byConcept, byChannel, byIdOnly, clip("4", true)};
    // The query is reduced to "eigen", which is found in the first clip's concept.
    EXPECT_EQ(ids(searchClips(list, NotchClipFilter::recent, "  EIGEN \n")), (std::vector<std::string>{"1"}));
    EXPECT_EQ(ids(searchClips(list, NotchClipFilter::recent, "\u00c9LODIE")), (std::vector<std::string>{"2"}));
    // A blank query returns the whole Recent tab; clip 4 is missing because it is saved.
    EXPECT_EQ(ids(searchClips(list, NotchClipFilter::recent, " \t")), (std::vector<std::string>{"1", "2", "eigen:3"}));
    // The other clips' titles do not count, since the search stays within the Saved tab.
    EXPECT_EQ(ids(searchClips(list, NotchClipFilter::saved, "title")), (std::vector<std::string>{"4"}));
}

TEST(ClipListRules, RangeLabels) {
    struct Case {
        std::int64_t start, end;
        bool whole;
        const char* label;
    };
    // In turn: 65 s is 1:05, a negative start counts as 0, minutes run past 59, and the whole flag
    // wins over the start and end.
    for (const Case c : {Case{65, 150, false, "1:05\u20132:30"}, Case{-5, 59, false, "0:00\u20130:59"},
                         Case{0, 4530, false, "0:00\u201375:30"}, Case{65, 150, true, "Full"}}) {
        NotchRagClip each = clip("a");
        each.start = c.start;
        each.end = c.end;
        each.whole = c.whole;
        EXPECT_EQ(clipRangeLabel(each), c.label);
    }
}

TEST(ClipListRules, ANewListWithNothingSavedLeavesTheSavedTab) {
    using F = NotchClipFilter;
    const std::vector<NotchRagClip> unsaved{clip("a"), clip("b"), clip("c")};
    EXPECT_EQ(filterAfterReplacing(unsaved, F::saved), F::recent);
    // An empty list gives no reason to leave Saved.
    EXPECT_EQ(filterAfterReplacing({}, F::saved), F::saved);
    EXPECT_EQ(filterAfterReplacing({clip("a"), clip("b", true)}, F::saved), F::saved);
    // The rule works one way: a list with only saved clips does not push Recent over to Saved.
    EXPECT_EQ(filterAfterReplacing({clip("b", true)}, F::recent), F::recent);
    // Unstarring the last saved clip while Saved is shown.
    const std::vector<NotchRagClip> oneSaved{clip("a"), clip("b", true)};
    // The clip passed in is saved, so toggling clears its flag and leaves nothing saved.
    EXPECT_EQ(filterAfterReplacing(toggleClipSaved(oneSaved, oneSaved[1]), F::saved), F::recent);
}

}  // namespace
}  // namespace orbel
