#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbel {

// One user-perceived character (an extended grapheme cluster) of a text.
struct TextCharacter {
    std::string text;        // its bytes, exactly as they stand in the text
    char32_t firstScalar;    // its first Unicode scalar; U+FFFD where the bytes are not well-formed UTF-8
};

// Unicode text segmentation and character properties, from the platform's Unicode library.
class UnicodeText {
public:
    virtual ~UnicodeText() = default;

    // The text's user-perceived characters in order, their bytes together making up the text. Bytes that are not
    // well-formed UTF-8 read as U+FFFD, so a character that begins with them has that first scalar.
    virtual std::vector<TextCharacter> characters(std::string_view utf8) const = 0;
    // Whether the scalar has a numeric type: decimal, digit or numeric.
    virtual bool hasNumericType(char32_t scalar) const = 0;
};

}  // namespace orbel
