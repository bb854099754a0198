/*
 * Strips white space from both ends of a UTF-8 text by comparing whole encoded sequences, so the
 * text is never decoded. Two small helpers measure the white space character at the front or the
 * back, and the function cuts that many bytes until a helper answers 0. The result is a view into
 * the caller's bytes, with nothing copied, so it must not outlive them.
 */
#pragma once

#include <array>
#include <string_view>

namespace orbel {

// White space and line breaks in UTF-8, as text fields trim them: the ASCII controls 9 to 13, NEL and every
// Unicode space separator (no-break, Ogham, the typographic spaces, line and paragraph separators, narrow
// no-break, medium mathematical, ideographic).
inline constexpr std::array<std::string_view, 25> kWhiteSpaceAndNewlines = {" ",
                                                                            "\t",
                                                                            "\n",
                                                                            "\v",
                                                                            "\f",
                                                                            "\r",
                                                                            "\xc2\x85",
                                                                            "\xc2\xa0",
                                                                            "\xe1\x9a\x80",
                                                                            "\xe2\x80\x80",
                                                                            "\xe2\x80\x81",
                                                                            "\xe2\x80\x82",
                                                                            "\xe2\x80\x83",
                                                                            "\xe2\x80\x84",
                                                                            "\xe2\x80\x85",
                                                                            "\xe2\x80\x86",
                                                                            "\xe2\x80\x87",
                                                                            "\xe2\x80\x88",
                                                                            "\xe2\x80\x89",
                                                                            "\xe2\x80\x8a",
                                                                            "\xe2\x80\xa8",
                                                                            "\xe2\x80\xa9",
                                                                            "\xe2\x80\xaf",
                                                                            "\xe2\x81\x9f",
                                                                            "\xe3\x80\x80"};

// The text without white space and line breaks at either end.
inline std::string_view trimmedWhiteSpaceAndNewlines(std::string_view text) {
    // Answers the byte length of the white space character at the front, from 1 to 3, which the
    // loop below uses both as its condition and as the amount to cut. For "\t hi\xc2\xa0" the
    // front gives 1, 1 and then 0, and the back gives 2 and then 0, leaving "hi".
    const auto leading = [](std::string_view t) -> std::size_t {
        for (const auto space : kWhiteSpaceAndNewlines) {
            // The order of the table does not matter: no entry is the beginning or the end of
            // another, so at most one can match.
            if (t.starts_with(space)) return space.size();
        }
        // An empty text ends up here too, because no entry is empty; that stops the loop once
        // everything has been cut.
        return 0;
    };
    const auto trailing = [](std::string_view t) -> std::size_t {
        for (const auto space : kWhiteSpaceAndNewlines) {
            // Comparing the whole sequence matters at this end: a last byte of 0x85 or 0xa0 may
            // also close an ordinary character, which must stay intact.
            if (t.ends_with(space)) return space.size();
        }
        return 0;
    };
    while (const auto n = leading(text)) text.remove_prefix(n);
    while (const auto n = trailing(text)) text.remove_suffix(n);
    // A text of nothing but white space is used up by the first loop and comes back empty.
    return text;
}

}  // namespace orbel
