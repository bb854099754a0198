#include "CodecChecks.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orbel::fuzz {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isLowerCase(std::string_view text) { return lowerCase(text) == text; }

}  // namespace

void checkBase64(const Codecs& codecs, std::string_view text) {
    const std::string encodedInput = codecs.base64Encode(text);
    FUZZ_CHECK(encodedInput.size() == (text.size() + 2) / 3 * 4);
    FUZZ_CHECK(codecs.base64Decode(encodedInput) == std::string(text));

    const auto decoded = codecs.base64Decode(text);
    if (!decoded) return;
    FUZZ_CHECK(text.size() % 4 == 0);
    const std::size_t padding = text.size() - std::min(text.size(), text.find_last_not_of('=') + 1);
    FUZZ_CHECK(padding <= 2);
    FUZZ_CHECK(decoded->size() == text.size() / 4 * 3 - padding);
    const std::string canonical = codecs.base64Encode(*decoded);
    FUZZ_CHECK(canonical.size() == text.size());
    if (text.empty()) return;
    // All but the last data character are the same; that one may differ only in the bits beyond the data.
    const std::size_t last = text.size() - padding - 1;
    FUZZ_CHECK(canonical.compare(0, last, text, 0, last) == 0);
    FUZZ_CHECK(canonical.compare(last + 1, std::string::npos, text, last + 1) == 0);
    const auto given = kAlphabet.find(text[last]);
    const auto written = kAlphabet.find(canonical[last]);
    FUZZ_CHECK(given != std::string_view::npos && written != std::string_view::npos);
    const std::size_t unusedBits = padding * 2;
    FUZZ_CHECK((given >> unusedBits) == (written >> unusedBits));
    FUZZ_CHECK((written & ((1u << unusedBits) - 1)) == 0);
}

void checkUrl(const Codecs& codecs, std::string_view text) {
    const auto parts = codecs.parseUrl(text);
    FUZZ_CHECK(codecs.isValidUrl(text) == parts.has_value());
    if (!parts) return;
    FUZZ_CHECK(!parts->scheme.empty() && !parts->host.empty());
    FUZZ_CHECK(isLowerCase(parts->scheme) && isLowerCase(parts->host));
    FUZZ_CHECK(std::isalpha(static_cast<unsigned char>(parts->scheme.front())));
    const std::string lower = lowerCase(text);
    FUZZ_CHECK(lower.starts_with(parts->scheme + ":"));
    // The host may be decoded from escapes or converted to ASCII, so it need not appear in the text; it can never
    // hold a space, whatever the text spelled.
    const auto hasSpace = [](std::string_view part) {
        return std::any_of(part.begin(), part.end(), [](unsigned char c) { return std::isspace(c); });
    };
    FUZZ_CHECK(!hasSpace(text) && !hasSpace(parts->host));
}

}  // namespace orbel::fuzz
