#include "CodeDigits.h"

#include <array>

namespace orbel::devservice {

namespace {

// The zero of every block of ten decimal digits (Unicode general category Nd) in common use.
constexpr std::array<char32_t, 37> kDigitZeros = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xAA50,  0xFF10,  0x104A0, 0x1D7CE, 0x1E950,
};

std::optional<char32_t> nextScalar(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + static_cast<size_t>(length) > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms would let "\xC0\xB1" pass for "1"; surrogates and values past U+10FFFF are no characters.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    at += static_cast<size_t>(length);
    return value;
}

std::optional<int> digitValue(char32_t scalar) {
    // The mathematical digits are five blocks of ten in a row (bold, double-struck, sans, sans bold, mono).
    if (scalar >= 0x1D7CE && scalar <= 0x1D7FF) return static_cast<int>((scalar - 0x1D7CE) % 10);
    for (char32_t zero : kDigitZeros) {
        if (scalar >= zero && scalar <= zero + 9) return static_cast<int>(scalar - zero);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> asciiDecimalDigits(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto scalar = nextScalar(utf8, at);
        if (!scalar) return std::nullopt;
        const auto digit = digitValue(*scalar);
        if (!digit) return std::nullopt;
        out += static_cast<char>('0' + *digit);
    }
    return out;
}

}  // namespace orbel::devservice
