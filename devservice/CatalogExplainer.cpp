/*
 * Builds an answer by picking one catalog concept and ordering its texts by what the question
 * stresses. The words read on the image help choose the concept, but the order depends on the
 * question alone.
 */
#include "CatalogExplainer.h"

namespace orbel::devservice {

namespace {

enum class Emphasis { meaning, reason, example };

// The spaces in the patterns let only whole words count, so "counterexample" is no match. Examples
// are tested before "why", so a question with both words gets the example first.
Emphasis emphasisOf(const std::string& question) {
    const std::string words = StudyCatalog::wordSearchText(question);
    if (words.find(" example ") != std::string::npos || words.find(" examples ") != std::string::npos) {
        return Emphasis::example;
    }
    if (words.find(" why ") != std::string::npos) return Emphasis::reason;
    return Emphasis::meaning;
}

}  // namespace

CatalogExplainer::CatalogExplainer(const StudyCatalog& catalog, ImageText& imageText)
    : catalog_(catalog), imageText_(imageText) {}

Explanation CatalogExplainer::explain(const ExplainRequest& request, AnswerListener&) {
    const std::string seen = imageText_.read(request.imageBytes);
    Explanation answer;
    const CatalogConcept* topic = catalog_.bestMatch(request.question, seen);
    // No match is a normal result: matched keeps its default and the notice tells the user what to
    // try.
    if (topic == nullptr) {
        answer.notice =
            "Nothing in the study catalog matches this yet. Try naming the concept in your question, "
            "for example \"What is an eigenvector?\".";
        return answer;
    }
    answer.matched = true;
    answer.conceptName = topic->name;
    const ExplanationSection meaning{"In short", topic->explanation};
    const ExplanationSection reason{"Why it works", topic->why};
    const ExplanationSection example{"Example", topic->example};
    switch (emphasisOf(request.question)) {
        case Emphasis::meaning: answer.sections = {meaning, reason, example}; break;
        case Emphasis::reason: answer.sections = {reason, meaning, example}; break;
        // This order leaves out "Why it works"; the other two give all three sections.
        case Emphasis::example: answer.sections = {example, meaning}; break;
    }
    answer.clips = catalog_.clipsOf(*topic);
    return answer;
}

}  // namespace orbel::devservice
