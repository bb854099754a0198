/*
 * Reports broken checks and aborts, and gives the fuzz targets a UTF-8 oracle and an input
 * splitter.
 */
#include "FuzzCheck.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orbel::fuzz {

void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

bool isUtf8(std::string_view text) {
    // dump() throws type_error for a string with invalid UTF-8, so the serialised text itself can
    // be dropped.
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

TwoParts splitAtNul(std::string_view text) {
    const auto nul = text.find('\0');
    if (nul == std::string_view::npos) return {text, {}};
    return {text.substr(0, nul), text.substr(nul + 1)};
}

}  // namespace orbel::fuzz
