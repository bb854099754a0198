/*
 * Loads the study catalog from JSON and picks the concept that best fits a question and the words
 * of an image. Keywords pass through normalized when they are loaded and the searched texts when a
 * question comes in, so matching is a plain byte search. bestMatch returns a pointer into
 * concepts_, which stays valid only as long as the catalog does, and clipsOf turns the chosen
 * concept into clips with ids and links.
 */
#include "StudyCatalog.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orbel::devservice {

namespace {

// Bytes from 0x80 up count as word bytes, so the multi-byte characters of UTF-8 text are never
// split. Upper case is missing here because normalized lowers ASCII letters before it asks.
bool isWordByte(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c >= 0x80; }

// Whether `haystack` (normalized, padded with spaces) holds `phrase` as whole words; the last word may carry a
// plural "s" or "es".
bool holdsPhrase(const std::string& haystack, const std::string& phrase) {
    const std::string needle = " " + phrase;
    // The search goes on after a failed hit because the phrase may first occur as the start of a
    // longer word: in " chained chain " the hit for "chain" at 0 is followed by "ed", the one at 8
    // by a space.
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        const size_t after = at + needle.size();
        // Each ending closes with a space, so the last word of the haystack is found only thanks
        // to the padding from wordSearchText.
        for (const char* ending : {" ", "s ", "es "}) {
            if (haystack.compare(after, std::char_traits<char>::length(ending), ending) == 0) return true;
        }
    }
    return false;
}

// Counts spaces, which is right only for normalized, non-empty phrases: "chain rule" gives 2.
size_t wordCount(const std::string& phrase) {
    size_t words = 1;
    for (char c : phrase) words += c == ' ' ? 1 : 0;
    return words;
}

}  // namespace

std::string StudyCatalog::normalized(std::string_view text) {
    std::string out;
    bool pendingSpace = false;
    for (char raw : text) {
        auto c = static_cast<unsigned char>(raw);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (!isWordByte(c)) {
            // A separator is only remembered here and written before the next word byte, so
            // leading, trailing and repeated ones vanish: " Chain--Rule!" becomes "chain rule".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += static_cast<char>(c);
    }
    return out;
}

StudyCatalog StudyCatalog::fromJson(std::string_view text) {
    try {
        const auto document = nlohmann::json::parse(text);
        StudyCatalog catalog;
        catalog.videoSite_ = document.at("videoSite").get<std::string>();
        for (const auto& entry : document.at("concepts")) {
            CatalogConcept topic;
            topic.name = entry.at("name").get<std::string>();
            for (const auto& keyword : entry.at("keywords")) {
                const std::string normal = normalized(keyword.get<std::string>());
                // A keyword of punctuation alone normalizes to nothing, and an empty phrase would
                // match the two spaces that an empty text is padded to.
                if (!normal.empty()) topic.keywords.push_back(normal);
            }
            topic.explanation = entry.at("explanation").get<std::string>();
            topic.why = entry.at("why").get<std::string>();
            topic.example = entry.at("example").get<std::string>();
            for (const auto& clip : entry.at("clips")) {
                topic.clips.push_back(CatalogClip{clip.at("videoId").get<std::string>(), clip.at("start").get<int64_t>(),
                                                    clip.at("end").get<int64_t>(), clip.at("title").get<std::string>(),
                                                    clip.at("channel").get<std::string>()});
            }
            // This exception is not a JSON one, so it passes the handler below with its message
            // unchanged.
            if (topic.keywords.empty() || topic.clips.empty() || topic.clips.size() > 3) {
                throw std::invalid_argument("concept " + topic.name + " needs keywords and one to three clips");
            }
            catalog.concepts_.push_back(std::move(topic));
        }
        return catalog;
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("malformed study catalog: ") + error.what());
    }
}

// Appended piece by piece: GCC 12 warns wrongly about " " + std::string + " " at -O2.
std::string StudyCatalog::wordSearchText(std::string_view text) {
    std::string padded(1, ' ');
    padded += normalized(text);
    padded += ' ';
    return padded;
}

const CatalogConcept* StudyCatalog::bestMatch(std::string_view question, std::string_view imageText) const {
    const std::string asked = wordSearchText(question);
    const std::string seen = wordSearchText(imageText);
    const CatalogConcept* best = nullptr;
    size_t bestScore = 0;
    for (const auto& topic : concepts_) {
        size_t score = 0;
        for (const auto& keyword : topic.keywords) {
            if (holdsPhrase(asked, keyword)) {
                // A two-word keyword scores 6 in the question but 2 in the image, and one found in
                // both counts for the question only.
                score += 3 * wordCount(keyword);
            } else if (holdsPhrase(seen, keyword)) {
                score += wordCount(keyword);
            }
        }
        // The strict comparison keeps the earlier concept on a tie and leaves the result null when
        // nothing scored.
        if (score > bestScore) {
            best = &topic;
            bestScore = score;
        }
    }
    return best;
}

std::vector<Clip> StudyCatalog::clipsOf(const CatalogConcept& topic) const {
    std::vector<Clip> clips;
    for (const auto& clip : topic.clips) {
        const std::string start = std::to_string(clip.start);
        // The start second is part of the id, so two clips of one video stay distinct: video "abc"
        // from 90 gets the id "abc:90" and a link ending in "v=abc&t=90s".
        clips.push_back(Clip{clip.videoId + ":" + start, clip.videoId, topic.name, clip.title, clip.channel,
                             clip.start, clip.end, false,
                             videoSite_ + "/watch?v=" + clip.videoId + "&t=" + start + "s", false});
    }
    return clips;
}

}  // namespace orbel::devservice
