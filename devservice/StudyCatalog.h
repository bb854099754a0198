#pragma once

#include "Clip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbel::devservice {

struct CatalogClip {
    std::string videoId;
    int64_t start = 0;
    int64_t end = 0;
    std::string title;
    std::string channel;
};

struct CatalogConcept {
    std::string name;
    std::vector<std::string> keywords;  // normalized
    std::string explanation;
    std::string why;
    std::string example;
    std::vector<CatalogClip> clips;
};

// The bundled concepts with their texts and lecture clips, and the choice of a concept for a question.
class StudyCatalog {
public:
    // Throws std::invalid_argument when the text is not a catalog.
    static StudyCatalog fromJson(std::string_view text);

    // The concept whose keywords the question and the image's words hold best, or null. A keyword counts once,
    // weighted by its number of words, three times over when the question holds it.
    const CatalogConcept* bestMatch(std::string_view question, std::string_view imageText) const;
    std::vector<Clip> clipsOf(const CatalogConcept& topic) const;
    const std::vector<CatalogConcept>& concepts() const { return concepts_; }

    // Lower-cased words separated by single spaces; ASCII punctuation separates words.
    static std::string normalized(std::string_view text);
    // The normalized words with a space at both ends, so that a whole word is found as " word ".
    static std::string wordSearchText(std::string_view text);

private:
    std::string videoSite_;
    std::vector<CatalogConcept> concepts_;
};

}  // namespace orbel::devservice
