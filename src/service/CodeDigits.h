#pragma once

#include "platform/UnicodeText.h"

#include <string>
#include <string_view>

namespace orbel {

// The characters of a typed sign-in code that stand for numbers, in the order typed, each kept exactly as typed
// (digits of any script, numeric symbols); everything else is dropped.
struct CodeDigits {
    std::string text;  // the kept characters, concatenated
    int count = 0;     // how many user-perceived characters were kept
};

CodeDigits codeDigits(const UnicodeText& unicode, std::string_view typed);

}  // namespace orbel
