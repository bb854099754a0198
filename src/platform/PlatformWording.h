#pragma once

#include "platform/PlatformTerms.h"

#include <string>
#include <string_view>

namespace orbel {

// The text with every word of the other desktop replaced by this desktop's word, longest first.
inline std::string inPlatformTerms(std::string_view text, const PlatformTerms& terms) {
    std::string result(text);
    for (const PlatformTerm& term : terms.table()) {
        if (term.original.empty()) continue;
        for (std::size_t at = result.find(term.original); at != std::string::npos;
             at = result.find(term.original, at + term.local.size())) {
            result.replace(at, term.original.size(), term.local);
        }
    }
    return result;
}

}  // namespace orbel
