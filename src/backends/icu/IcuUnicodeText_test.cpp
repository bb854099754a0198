/*
 * Checks how the ICU text backend cuts UTF-8 into characters and which scalars it counts as
 * numeric. The cases look at three promises: the pieces joined give back the input's bytes,
 * ill-formed bytes read as U+FFFD, and numeric means more than the ten ASCII digits.
 */
#include "backends/icu/IcuUnicodeText.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

std::vector<std::string> texts(const std::vector<TextCharacter>& characters) {
    std::vector<std::string> result;
    for (const auto& c : characters) result.push_back(c.text);
    return result;
}

TEST(IcuUnicodeText, SplitsIntoUserPerceivedCharactersKeepingTheBytes) {
    const IcuUnicodeText unicode;
    // e + combining acute, a flag of two regional indicators, a family joined by ZWJ, a keycap "1️⃣", CR LF.
    const std::string typed = "e\u0301\U0001F1E9\U0001F1EA\U0001F468\u200D\U0001F469\u200D\U0001F467"
                              "1\uFE0F\u20E3\r\nx";
    EXPECT_EQ(texts(unicode.characters(typed)),
              (std::vector<std::string>{"e\u0301", "\U0001F1E9\U0001F1EA",
                                        "\U0001F468\u200D\U0001F469\u200D\U0001F467", "1\uFE0F\u20E3", "\r\n",
                                        "x"}));
    const auto keycap = unicode.characters("1\uFE0F\u20E3");
    ASSERT_EQ(keycap.size(), 1u);
    EXPECT_EQ(keycap[0].firstScalar, U'1');
    EXPECT_TRUE(unicode.characters("").empty());
}

TEST(IcuUnicodeText, IllFormedBytesReadAsReplacementCharacters) {
    const IcuUnicodeText unicode;
    // The literal is split after \xff because a hex escape swallows every hex digit that follows,
    // including the 6. The bytes C0 B5 are an overlong spelling of '5' (0x35), which must not pass
    // for a digit, and E2 82 is a three-byte sequence cut short.
    const std::string typed = "5\xff"
                              "6\xc0\xb5\xe2\x82";
    std::string joined;
    for (const auto& c : unicode.characters(typed)) {
        joined += c.text;
        if (c.text[0] != '5' && c.text[0] != '6') {
            EXPECT_EQ(c.firstScalar, U'\uFFFD') << c.text;
        }
    }
    EXPECT_EQ(joined, typed);
}

TEST(IcuUnicodeText, NumericTypesAreDecimalDigitAndNumeric) {
    const IcuUnicodeText unicode;
    for (char32_t numeric : {U'0', U'9', U'\u0663' /* Arabic-Indic three */, U'\uFF15' /* fullwidth five */,
                             U'\u00B2' /* superscript two */, U'\u2460' /* circled one */, U'\u00BD' /* one half */,
                             U'\u2167' /* Roman numeral eight */, U'\u4E09' /* CJK three */,
                             U'\U0001D7D8' /* mathematical double-struck zero */}) {
        EXPECT_TRUE(unicode.hasNumericType(numeric)) << static_cast<unsigned>(numeric);
    }
    // 0x110000 is one past the last code point, U+10FFFF, so an out-of-range value has to answer
    // false too.
    for (char32_t other : {U'a', U' ', U'-', U'\uFFFD', U'\u0301', U'\U0001F600', char32_t{0x110000}}) {
        EXPECT_FALSE(unicode.hasNumericType(other)) << static_cast<unsigned>(other);
    }
}

}  // namespace
}  // namespace orbel
