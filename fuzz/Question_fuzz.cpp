// The question of an explanation request and the words read on its image, matched against the bundled catalog.
// The input is the question, a NUL, then the image's words.
#include "EmbeddedFiles.h"
#include "FuzzCheck.h"
#include "StudyCatalog.h"

#include <algorithm>

namespace {

using orbel::devservice::StudyCatalog;

const StudyCatalog& catalog() {
    static const StudyCatalog bundled = StudyCatalog::fromJson(*orbel::devservice::embeddedFile("study-catalog.json"));
    return bundled;
}

void checkNormalized(std::string_view text) {
    const std::string words = StudyCatalog::normalized(text);
    FUZZ_CHECK(StudyCatalog::normalized(words) == words);
    FUZZ_CHECK(words.empty() || (words.front() != ' ' && words.back() != ' '));
    FUZZ_CHECK(words.find("  ") == std::string::npos);
    FUZZ_CHECK(std::none_of(words.begin(), words.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; }));
    FUZZ_CHECK(StudyCatalog::wordSearchText(text) == " " + words + " ");
}

// The concept chosen holds a keyword the question or the image's words name.
void checkMatch(std::string_view question, std::string_view imageText) {
    const auto* topic = catalog().bestMatch(question, imageText);
    if (!topic) return;
    const auto& concepts = catalog().concepts();
    FUZZ_CHECK(topic >= concepts.data() && topic < concepts.data() + concepts.size());
    const std::string asked = StudyCatalog::wordSearchText(question);
    const std::string seen = StudyCatalog::wordSearchText(imageText);
    FUZZ_CHECK(std::any_of(topic->keywords.begin(), topic->keywords.end(), [&](const std::string& keyword) {
        return asked.find(" " + keyword) != std::string::npos || seen.find(" " + keyword) != std::string::npos;
    }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [question, imageText] = orbel::fuzz::splitAtNul(orbel::fuzz::textOf(data, size));
    checkNormalized(question);
    checkMatch(question, imageText);
    return 0;
}
