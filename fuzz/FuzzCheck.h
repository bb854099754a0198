#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What every fuzz target shares: the check that stops on a broken invariant (libFuzzer and the replay runner both
// take the abort as a finding), and oracles written independently of the code under test.
namespace orbel::fuzz {

[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), judged by the JSON library's serialiser.
bool isUtf8(std::string_view text);

// The input cut in two at its first NUL; the second part is empty when there is none.
struct TwoParts {
    std::string_view first;
    std::string_view second;
};
TwoParts splitAtNul(std::string_view text);

}  // namespace orbel::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::orbel::fuzz::checkFailed(#condition, __FILE__, __LINE__))
