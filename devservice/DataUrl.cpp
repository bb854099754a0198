#include "DataUrl.h"

#include <array>
#include <cstdint>

namespace orbel::devservice {

namespace {

constexpr std::array<int8_t, 256> decodingTable() {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

// A letter's six bits already in their place of a group of four; a letter outside the alphabet sets the top bit,
// which no group of valid letters reaches.
constexpr uint32_t kNotALetter = 0x80000000u;
constexpr std::array<uint32_t, 256> placedTable(int shift) {
    constexpr auto letters = decodingTable();
    std::array<uint32_t, 256> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = letters[i] < 0 ? kNotALetter : static_cast<uint32_t>(letters[i]) << shift;
    return table;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    static constexpr auto kTable = decodingTable();
    static constexpr auto kFirst = placedTable(18), kSecond = placedTable(12), kThird = placedTable(6),
                          kFourth = placedTable(0);
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size() - padding;
    std::string out(length / 4 * 3 + (length % 4) * 3 / 4, '\0');
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    // Four letters at a time into a buffer sized once: a picture is a megabyte of them, and this is on the way to
    // the answer's first word.
    size_t i = 0;
    uint32_t groups = 0;
    for (; i + 4 <= length; i += 4) {
        const uint32_t group = kFirst[in[i]] | kSecond[in[i + 1]] | kThird[in[i + 2]] | kFourth[in[i + 3]];
        groups |= group;
        to[0] = static_cast<unsigned char>(group >> 16);
        to[1] = static_cast<unsigned char>(group >> 8);
        to[2] = static_cast<unsigned char>(group);
        to += 3;
    }
    int8_t bad = (groups & kNotALetter) != 0 ? -1 : 0;
    uint32_t buffer = 0;
    int bits = 0;
    for (; i < length; ++i) {
        const int8_t value = kTable[in[i]];
        bad |= value;
        buffer = (buffer << 6) | static_cast<uint32_t>(value & 63);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *to++ = static_cast<unsigned char>((buffer >> bits) & 0xFF);
        }
    }
    if (bad < 0) return std::nullopt;
    return out;
}

}  // namespace

std::optional<DecodedDataUrl> decodeBase64DataUrl(std::string_view url) {
    constexpr std::string_view kScheme = "data:";
    constexpr std::string_view kMarker = ";base64,";
    if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    const auto marker = url.find(kMarker);
    if (marker == std::string_view::npos) return std::nullopt;
    auto bytes = decodeBase64(url.substr(marker + kMarker.size()));
    if (!bytes) return std::nullopt;
    return DecodedDataUrl{std::string(url.substr(kScheme.size(), marker - kScheme.size())), std::move(*bytes)};
}

}  // namespace orbel::devservice
