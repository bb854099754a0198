// The sign-in code as the client reads it from the code field: the numeric characters kept whole and in order,
// each a well-formed piece of the typed text, and reading the kept text again keeps all of it.
#include "FuzzCheck.h"
#include "backends/icu/IcuUnicodeText.h"
#include "service/CodeDigits.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed = orbel::fuzz::textOf(data, size);
    const orbel::IcuUnicodeText unicode;

    std::string joined;
    std::string numeric;
    int numericCount = 0;
    for (const auto& character : unicode.characters(typed)) {
        FUZZ_CHECK(!character.text.empty());
        joined += character.text;
        if (unicode.hasNumericType(character.firstScalar)) {
            FUZZ_CHECK(orbel::fuzz::isUtf8(character.text));
            numeric += character.text;
            ++numericCount;
        }
    }
    FUZZ_CHECK(joined == typed);

    const orbel::CodeDigits digits = orbel::codeDigits(unicode, typed);
    FUZZ_CHECK(digits.text == numeric);
    FUZZ_CHECK(digits.count == numericCount);
    FUZZ_CHECK(digits.count <= static_cast<int>(digits.text.size()));

    const orbel::CodeDigits again = orbel::codeDigits(unicode, digits.text);
    FUZZ_CHECK(again.text == digits.text && again.count == digits.count);

    // ASCII text keeps exactly its ASCII digits.
    bool ascii = true;
    std::string asciiDigits;
    for (const char c : typed) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (c >= '0' && c <= '9') asciiDigits += c;
    }
    if (ascii) FUZZ_CHECK(digits.text == asciiDigits);
    return 0;
}
