#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orbel {

// A word of the desktop the texts were written for, and what this desktop calls the same thing.
struct PlatformTerm {
    std::string_view original;
    std::string_view local;
};

// The one table of platform words: the names of the other desktop, its settings application and its keys, as this
// desktop says them. A backend for that other desktop answers an empty table and keeps the texts as written.
class PlatformTerms {
public:
    virtual ~PlatformTerms() = default;
    // Longer originals come first, so that a phrase is replaced before a word inside it.
    virtual std::span<const PlatformTerm> table() const = 0;

    // The table changed (the desktop bound the gesture to another key): the texts shown must be made again.
    std::function<void()> onChanged;
};

// The text in this desktop's words: read from the left, each place where an original of the table begins (the
// first in table order that matches) takes its local word, and the text after it is read on; what the table does
// not name stays as written.
inline std::string withPlatformTerms(const PlatformTerms& terms, std::string_view text) {
    const auto table = terms.table();
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const PlatformTerm* match = nullptr;
        for (const PlatformTerm& term : table) {
            if (!term.original.empty() && text.substr(at).starts_with(term.original)) {
                match = &term;
                break;
            }
        }
        if (match) {
            result += match->local;
            at += match->original.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

}  // namespace orbel
