#include "backends/icu/IcuUnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace orbel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// The first scalar of a piece of UTF-8; U+FFFD when it does not begin with a well-formed sequence.
char32_t firstScalar(std::string_view piece) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
    const auto length = static_cast<std::int32_t>(piece.size());
    std::int32_t offset = 0;
    UChar32 scalar = 0;
    U8_NEXT(bytes, offset, length, scalar);
    return scalar < 0 ? kReplacement : static_cast<char32_t>(scalar);
}

}  // namespace

std::vector<TextCharacter> IcuUnicodeText::characters(std::string_view utf8) const {
    std::vector<TextCharacter> result;
    if (utf8.empty()) return result;
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 text is indexed by byte offsets, so the breaks cut the input's own bytes.
    std::unique_ptr<UText, TextCloser> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<std::int64_t>(utf8.size()), &status));
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_SUCCESS(status)) ubrk_setUText(breaks.get(), text.get(), &status);
    if (U_FAILURE(status)) {
        // Without segmentation data each byte stands alone; nothing is then kept as a digit by mistake.
        for (const char byte : utf8) result.push_back({std::string(1, byte), firstScalar({&byte, 1})});
        return result;
    }
    std::int32_t start = ubrk_first(breaks.get());
    for (std::int32_t end = ubrk_next(breaks.get()); end != UBRK_DONE; start = end, end = ubrk_next(breaks.get())) {
        const std::string_view piece = utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        result.push_back({std::string(piece), firstScalar(piece)});
    }
    return result;
}

bool IcuUnicodeText::hasNumericType(char32_t scalar) const {
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace orbel
