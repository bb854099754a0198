#include "CodeDigits.h"

#include <gtest/gtest.h>

namespace orbel::devservice {
namespace {

TEST(CodeDigits, DecimalDigitsOfAnyScriptBecomeAscii) {
    const std::pair<const char*, const char*> cases[] = {
        {"12345678", "12345678"},
        {"\u0661\u0662\u0663", "123"},          // Arabic-Indic
        {"\u0967\u0968\u0969", "123"},          // Devanagari
        {"\uFF11\uFF10", "10"},                 // fullwidth
        {"\U0001D7D9\U0001D7EE", "12"},         // mathematical double-struck 1, sans-serif bold 2
        {"", ""},
    };
    for (const auto& [typed, ascii] : cases) EXPECT_EQ(asciiDecimalDigits(typed), ascii) << typed;
}

TEST(CodeDigits, AnythingButDecimalDigitsIsRefused) {
    for (const char* typed : {"1234 5678", "1234-5678", "\u00BD", "\u2460", "abc", "\xC3", "\xFF\x31",
                              // overlong forms of "5", "1" and the fullwidth "0"; not UTF-8 though they decode
                              "0777\xC0\xB5", "\xE0\x80\xB1", "\xF0\x80\x80\xB1", "\xF0\x8F\xBC\x90"}) {
        EXPECT_EQ(asciiDecimalDigits(typed), std::nullopt) << typed;
    }
}

}  // namespace
}  // namespace orbel::devservice
