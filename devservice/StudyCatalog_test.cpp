/*
 * Checks the catalog embedded in the program together with the matching rules, then feeds fromJson
 * broken texts. The matching tests run against the bundled data, so a change to its concept names
 * or keywords can fail them without any change to the code.
 */
#include "StudyCatalog.h"

#include "EmbeddedFiles.h"

#include <gtest/gtest.h>

namespace orbel::devservice {
namespace {

StudyCatalog bundled() { return StudyCatalog::fromJson(*embeddedFile("study-catalog.json")); }

// A null match becomes an empty name, so a test can expect "no concept" with the same comparison
// as a hit.
std::string matchOf(const StudyCatalog& catalog, const std::string& question, const std::string& image = "") {
    const auto* found = catalog.bestMatch(question, image);
    return found != nullptr ? found->name : "";
}

TEST(StudyCatalog, TheBundledCatalogIsWhole) {
    const auto catalog = bundled();
    // Without a minimum size, an empty catalog would pass the loop below unchecked.
    ASSERT_GE(catalog.concepts().size(), 12u);
    for (const auto& entry : catalog.concepts()) {
        EXPECT_FALSE(entry.explanation.empty() || entry.why.empty() || entry.example.empty()) << entry.name;
        // fromJson takes the two numbers as they come, so their order is checked here.
        for (const auto& clip : entry.clips) EXPECT_LT(clip.start, clip.end) << entry.name;
    }
}

TEST(StudyCatalog, TheQuestionOutweighsTheImageAndPhrasesOutweighWords) {
    const auto catalog = bundled();
    EXPECT_EQ(matchOf(catalog, "What is an EIGENVECTOR?"), "Eigenvectors and eigenvalues");
    EXPECT_EQ(matchOf(catalog, "why do determinants matter"), "The determinant");  // plural of a keyword
    // The question holds no keyword, so the image's words alone decide.
    EXPECT_EQ(matchOf(catalog, "Zizeriv what I circled clearly.", "Step 2: apply the chain rule"), "The chain rule");
    EXPECT_EQ(matchOf(catalog, "explain the dot product", "chain rule"), "Dot product");
    EXPECT_EQ(matchOf(catalog, "how does matrix multiplication work"), "Matrix multiplication");
    EXPECT_EQ(matchOf(catalog, "Zizeriv what I circled clearly.", "a photo of a cat"), "");
    // The letters "span" start this word, but "dex" is none of the endings that holdsPhrase
    // accepts.
    EXPECT_EQ(matchOf(catalog, "spandex"), "");  // keywords match whole words only
}

TEST(StudyCatalog, ClipsCarryTheirConceptAndAnIdThatNamesTheVideo) {
    const auto catalog = bundled();
    const auto* chain = catalog.bestMatch("chain rule", "");
    ASSERT_NE(chain, nullptr);
    const auto clips = catalog.clipsOf(*chain);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].id, clips[0].videoId + ":" + std::to_string(clips[0].start));
    EXPECT_EQ(clips[0].conceptName, "The chain rule");
    // Searching backwards from position 0 can only succeed at 0, which makes this a prefix test.
    EXPECT_EQ(clips[0].url.rfind("https://", 0), 0u);
}

TEST(StudyCatalog, MalformedCatalogsAreRefused) {
    // In turn: no JSON at all, no "videoSite", a concept without "keywords", and a complete
    // concept whose clip list is empty. The first three fail inside the JSON library and are
    // converted, the last fails the catalog's own check.
    for (const char* text : {"", "{}", R"({"videoSite": "x", "concepts": [{"name": "A"}]})",
                             R"({"videoSite": "x", "concepts": [{"name": "A", "keywords": ["a"], "explanation": "",
                                 "why": "", "example": "", "clips": []}]})"}) {
        EXPECT_THROW(StudyCatalog::fromJson(text), std::invalid_argument) << text;
    }
}

}  // namespace
}  // namespace orbel::devservice
