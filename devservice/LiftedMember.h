#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbel::devservice {

// One string member of a JSON object's text, taken out before the rest is parsed: a megabyte of Base64 is skimmed
// for its closing quote rather than lexed character by character and copied through a JSON tree.
struct LiftedMember {
    std::string value;  // the member's text, as it stood between its quotes
    std::string rest;   // the object's text with that value emptied
};

// Nothing when `text` is no object, has no such top-level member, has it more than once, or its value is not a
// string free of escapes; the caller then parses the whole text.
std::optional<LiftedMember> liftStringMember(std::string_view text, std::string_view key);

}  // namespace orbel::devservice
