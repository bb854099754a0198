/*
 * Shortens e-mail text by code points, cutting at byte offsets where one begins so that a
 * multi-byte character is not split.
 */
#include "service/EmailField.h"

#include <vector>

namespace orbel {

namespace {

// Where each code point begins; a stray continuation byte counts as one of its own.
std::vector<std::size_t> codePointStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The distance limit starts a new character after four bytes, so a long run of
        // continuation bytes cannot pass as one.
        if ((byte & 0xC0) != 0x80 || starts.empty() || i - starts.back() >= 4) starts.push_back(i);
    }
    return starts;
}

}  // namespace

std::string EmailField::limited(std::string_view typed) {
    const auto starts = codePointStarts(typed);
    if (starts.size() <= kMaxLength) return std::string(typed);
    // starts[254] is where the 255th character begins, so 254 whole characters remain.
    return std::string(typed.substr(0, starts[kMaxLength]));
}

std::string EmailField::echoed(std::string_view email) {
    const auto starts = codePointStarts(email);
    if (starts.size() <= kEchoLength) return std::string(email);
    // With 48, head is 47 / 2 = 23 and tail is 24; the "…" makes up the 48.
    const std::size_t head = (kEchoLength - 1) / 2;
    const std::size_t tail = kEchoLength - 1 - head;
    return std::string(email.substr(0, starts[head])) + "…" + std::string(email.substr(starts[starts.size() - tail]));
}

}  // namespace orbel
