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

std::optional<std::string> decodeBase64(std::string_view text) {
    static constexpr auto kTable = decodingTable();
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        const int8_t value = kTable[static_cast<unsigned char>(text[i])];
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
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
