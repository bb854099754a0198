// The sign-in code as typed: accepted only when it is UTF-8 made of decimal digits alone, one ASCII digit for each.
#include "CodeDigits.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cctype>

namespace {

std::size_t scalarCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed = orbel::fuzz::textOf(data, size);
    const auto digits = orbel::devservice::asciiDecimalDigits(typed);
    if (!digits) return 0;
    FUZZ_CHECK(orbel::fuzz::isUtf8(typed));
    FUZZ_CHECK(digits->size() == scalarCount(typed));
    FUZZ_CHECK(std::all_of(digits->begin(), digits->end(), [](unsigned char c) { return std::isdigit(c); }));
    // ASCII digits are themselves, and the answer reads as itself.
    if (std::all_of(typed.begin(), typed.end(), [](unsigned char c) { return c < 0x80; })) FUZZ_CHECK(*digits == typed);
    FUZZ_CHECK(orbel::devservice::asciiDecimalDigits(*digits) == *digits);
    return 0;
}
