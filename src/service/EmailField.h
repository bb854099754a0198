#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orbel {

// The e-mail field of both sign-in surfaces: it holds no more than an address can be, and the texts that repeat
// the address show a long one shortened, so that laying a text out never costs more than an address is worth.
class EmailField {
public:
    // An address has at most 254 characters.
    static constexpr std::size_t kMaxLength = 254;
    // Longer addresses are echoed with their middle left out.
    static constexpr std::size_t kEchoLength = 48;

    // The first kMaxLength characters (code points) of what was typed.
    static std::string limited(std::string_view typed);
    // The address whole when it fits kEchoLength characters; else its start, "…" and its end, that many in all.
    static std::string echoed(std::string_view email);
};

}  // namespace orbel
