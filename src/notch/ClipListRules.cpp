/*
 * Builds new clip lists from old ones and works out what a tab, a search or a label shows. The
 * caller's lists stay untouched, so a result has to be stored to take effect. Only merging applies
 * the size cap; the other rules go by id or by saved flag. A search narrows the list to the tab
 * first, then compares decoded, lowercased text on both sides. The one thing kept between calls is
 * the locale, chosen on first use.
 */
#include "notch/ClipListRules.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <unordered_set>

namespace orbel {

namespace {

// Case folding and blanks follow Unicode, not just ASCII, so that titles in any language are searchable.
const std::locale& unicodeLocale() {
    // Static, so the lookup runs once and the facet references taken from it below stay valid.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "en_US.UTF-8"}) {
            try {
                // Throws std::runtime_error when the system lacks that locale; the loop then tries
                // the next name, and the classic locale is the last resort.
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return locale;
}

// Decodes UTF-8; a malformed byte stands for itself so that nothing is lost.
std::u32string decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        // Checked before the loop reads on, so a sequence cut off by the end of the text is never
        // read past it.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next >> 6) == 2;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9,
            // which is é.
            code = code << 6 | (next & 0x3f);
        }
        if (valid) {
            out += code;
            i += static_cast<std::size_t>(length);
        } else {
            out += static_cast<char32_t>(lead);
            // Moves on by one byte only, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
        }
    }
    return out;
}

std::u32string lowered(std::string_view text) {
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicodeLocale());
    std::u32string out = decode(text);
    for (char32_t& c : out) c = static_cast<char32_t>(ctype.tolower(static_cast<wchar_t>(c)));
    return out;
}

std::u32string trimmed(std::u32string text) {
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicodeLocale());
    const auto blank = [&](char32_t c) {
        // The next-line and no-break space characters are tested by hand because a locale's space
        // class may leave them out.
        return c == U'\u0085' || c == U'\u00a0' || ctype.is(std::ctype_base::space, static_cast<wchar_t>(c));
    };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For all-blank text the forward search stops at the end and the backward one at the
    // beginning, so first is not below last and the result is empty.
    return first < last ? std::u32string(first, last) : std::u32string();
}

std::string minutesAndSeconds(std::int64_t seconds) {
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    char text[32];
    // Minutes are not split into hours: 4530 seconds gives 75:30.
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

}  // namespace

std::vector<NotchRagClip> mergeFoundClips(const std::vector<NotchRagClip>& found,
                                          const std::vector<NotchRagClip>& current) {
    std::vector<NotchRagClip> merged;
    std::unordered_set<std::string> kept;
    for (const auto* source : {&found, &current}) {
        for (const NotchRagClip& clip : *source) {
            // Tested before each insertion, so the list never exceeds the cap, and current clips
            // only fill the places that found ones leave.
            if (merged.size() == kMaxMergedClips) return merged;
            // insert reports false for an id already kept, which drops repeats within one list as
            // well as across the two.
            if (kept.insert(clip.id).second) merged.push_back(clip);
        }
    }
    return merged;
}

std::vector<NotchRagClip> toggleClipSaved(std::vector<NotchRagClip> list, const NotchRagClip& clip) {
    for (NotchRagClip& each : list) {
        // Listed copies of one id end up with the same flag, even if they differed before.
        if (each.id == clip.id) each.saved = !clip.saved;
    }
    return list;
}

std::vector<NotchRagClip> removeClip(std::vector<NotchRagClip> list, const NotchRagClip& clip) {
    std::erase_if(list, [&](const NotchRagClip& each) { return each.id == clip.id; });
    return list;
}

std::vector<NotchRagClip> clearRecentClips(std::vector<NotchRagClip> list) {
    std::erase_if(list, [](const NotchRagClip& each) { return !each.saved; });
    return list;
}

std::vector<NotchRagClip> tabClips(const std::vector<NotchRagClip>& list, NotchClipFilter filter) {
    // Any filter other than saved selects the unsaved clips.
    const bool saved = filter == NotchClipFilter::saved;
    std::vector<NotchRagClip> tab;
    std::copy_if(list.begin(), list.end(), std::back_inserter(tab),
                 [saved](const NotchRagClip& each) { return each.saved == saved; });
    return tab;
}

std::vector<NotchRagClip> searchClips(const std::vector<NotchRagClip>& list, NotchClipFilter filter,
                                      std::string_view query) {
    std::vector<NotchRagClip> tab = tabClips(list, filter);
    // Only the ends are trimmed; blanks inside the query must match as typed.
    const std::u32string needle = trimmed(lowered(query));
    // An empty needle would be found in every text, so returning here gives the same tab without
    // folding each clip.
    if (needle.empty()) return tab;
    std::erase_if(tab, [&](const NotchRagClip& each) {
        return lowered(each.title).find(needle) == std::u32string::npos &&
               lowered(each.conceptName).find(needle) == std::u32string::npos &&
               lowered(each.channel).find(needle) == std::u32string::npos;
    });
    return tab;
}

std::string clipRangeLabel(const NotchRagClip& clip) {
    if (clip.whole) return "Full";
    return minutesAndSeconds(clip.start) + "\u2013" + minutesAndSeconds(clip.end);
}

NotchClipFilter filterAfterReplacing(const std::vector<NotchRagClip>& list, NotchClipFilter current) {
    const bool anySaved = std::any_of(list.begin(), list.end(), [](const NotchRagClip& each) { return each.saved; });
    // An empty list keeps the current tab; only a list that has clips, none of them saved, moves
    // Saved to Recent.
    if (!list.empty() && !anySaved && current == NotchClipFilter::saved) return NotchClipFilter::recent;
    return current;
}

}  // namespace orbel
