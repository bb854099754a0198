#include "service/CodeDigits.h"

#include "backends/icu/IcuUnicodeText.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(CodeDigits, KeepsEveryNumericCharacterAsTypedAndDropsTheRest) {
    const IcuUnicodeText unicode;
    struct Case {
        const char* typed;
        const char* kept;
        int count;
    };
    const Case cases[] = {
        {"12345678", "12345678", 8},
        {"1234 5678", "12345678", 8},
        {" 1234-5678\n", "12345678", 8},
        {"123-45-67", "1234567", 7},
        {"123456789", "123456789", 9},
        // Arabic-Indic digits stay Arabic-Indic.
        {"\u0661\u0662\u0663\u0664 \u0665\u0666\u0667\u0668", "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668", 8},
        // Fullwidth and Devanagari digits, a superscript and a vulgar fraction are numbers too.
        {"\uFF11\uFF12\u0967\u0968\u00B2\u00BD", "\uFF11\uFF12\u0967\u0968\u00B2\u00BD", 6},
        // A digit with a combining mark, and a keycap, are one character each, kept whole.
        {"1\u0301a1\uFE0F\u20E3", "1\u03011\uFE0F\u20E3", 2},
        {"abc", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const CodeDigits digits = codeDigits(unicode, c.typed);
        EXPECT_EQ(digits.text, c.kept) << c.typed;
        EXPECT_EQ(digits.count, c.count) << c.typed;
    }
}

}  // namespace
}  // namespace orbel
