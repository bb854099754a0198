#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbel::devservice {

// The client sends the code's digits as typed, in whatever script the user typed them. Answers the same
// digits as ASCII, or nothing when the text holds anything but decimal digits (or is not UTF-8).
std::optional<std::string> asciiDecimalDigits(std::string_view utf8);

}  // namespace orbel::devservice
