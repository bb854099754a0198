#pragma once

#include <span>
#include <string_view>

namespace orbel {

// A word of the desktop the texts were written for, and what this desktop calls the same thing.
struct PlatformTerm {
    std::string_view original;
    std::string_view local;
};

// The one table of platform words: the names of the other desktop, its settings application and its keys, as this
// desktop says them. A backend for that other desktop answers an empty table and keeps the texts as written.
class PlatformTerms {
public:
    virtual ~PlatformTerms() = default;
    // Longer originals come first, so that a phrase is replaced before a word inside it.
    virtual std::span<const PlatformTerm> table() const = 0;
};

}  // namespace orbel
