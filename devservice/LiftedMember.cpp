/*
 * Cuts one string value out of a JSON object's text by looking for quotes and brackets, without
 * building a tree. The text is walked once, leaping from a string's opening quote to its closing
 * one while the nesting depth is counted. Little grammar is checked on the way: other malformed
 * text stays in the rest, for the parser to judge.
 */
#include "LiftedMember.h"

#include <cstring>

namespace orbel::devservice {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

// The index of the quote closing the string opened at `open`, or npos; `escaped` tells whether it holds escapes.
size_t closingQuote(std::string_view text, size_t open, bool& escaped) {
    escaped = false;
    size_t at = open + 1;
    for (;;) {
        const void* quote = std::memchr(text.data() + at, '"', text.size() - at);
        if (quote == nullptr) return std::string_view::npos;
        const size_t end = static_cast<const char*>(quote) - text.data();
        if (std::memchr(text.data() + at, '\\', end - at) == nullptr) return end;
        escaped = true;
        // An escape before the quote: walk them one by one, since one of them may escape this very quote.
        for (; at < end; ++at) {
            if (text[at] == '\\') ++at;
        }
        if (at == end) return end;
        at = end + 1;
    }
}

}  // namespace

std::optional<LiftedMember> liftStringMember(std::string_view text, std::string_view key) {
    size_t at = skipSpace(text, 0);
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    // Both kinds of bracket share this counter; depth 1 is directly inside the outer object.
    int depth = 0;
    size_t valueStart = std::string_view::npos;
    size_t valueEnd = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) break;
        } else if (c == '"') {
            bool escaped = false;
            const size_t end = closingQuote(text, at, escaped);
            if (end == std::string_view::npos) return std::nullopt;
            const size_t colon = skipSpace(text, end + 1);
            const bool isKey = depth == 1 && colon < text.size() && text[colon] == ':' && !escaped &&
                               text.substr(at + 1, end - at - 1) == key;
            // Resuming at the closing quote keeps brackets inside strings out of the depth count.
            at = end;
            if (!isKey) continue;
            // A second match gives up the lift: taking out one value would leave the other in the
            // rest.
            if (valueStart != std::string_view::npos) return std::nullopt;
            const size_t open = skipSpace(text, colon + 1);
            if (open >= text.size() || text[open] != '"') return std::nullopt;
            const size_t close = closingQuote(text, open, escaped);
            if (close == std::string_view::npos || escaped) return std::nullopt;
            valueStart = open + 1;
            valueEnd = close;
            at = close;
        }
    }
    if (valueStart == std::string_view::npos) return std::nullopt;
    LiftedMember lifted;
    lifted.value.assign(text.substr(valueStart, valueEnd - valueStart));
    lifted.rest.reserve(text.size() - lifted.value.size());
    // The quotes stay behind, so the key remains with an empty value: {"k":"AAAA"} gives the value
    // AAAA and the rest {"k":""}.
    lifted.rest.append(text.substr(0, valueStart)).append(text.substr(valueEnd));
    return lifted;
}

}  // namespace orbel::devservice
