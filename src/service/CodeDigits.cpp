/*
 * Filters typed text down to its numeric characters: each is tested by its first scalar alone but
 * appended whole, combining marks included.
 */
#include "service/CodeDigits.h"

namespace orbel {

CodeDigits codeDigits(const UnicodeText& unicode, std::string_view typed) {
    CodeDigits digits;
    for (const TextCharacter& character : unicode.characters(typed)) {
        if (!unicode.hasNumericType(character.firstScalar)) continue;
        digits.text += character.text;
        ++digits.count;
    }
    return digits;
}

}  // namespace orbel
