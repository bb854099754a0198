#pragma once

#include "Clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbel::devservice {

// An earlier question about the same picture, and what was answered.
struct ConversationTurn {
    std::string question;
    std::string answer;
};

struct ExplainRequest {
    std::string imageMimeType;  // "image/png" or "image/jpeg"
    std::string imageBytes;
    // The same picture as it came, a PNG or JPEG Base64 data URL, checked: passed on as it is, for nothing in it
    // needs escaping.
    std::string imageDataUrl;
    std::string question;
    std::vector<ConversationTurn> earlier;  // oldest first
};

struct ExplanationSection {
    std::string heading;
    std::string text;
};

struct Explanation {
    bool matched = false;
    std::string conceptName;
    std::vector<ExplanationSection> sections;
    std::vector<Clip> clips;
    // Said to the user when nothing matched.
    std::string notice;
    // Said under a written answer, such as how the picture reached the model.
    std::string note;
    // Why the answer stopped short; what was written before stays the user's.
    std::string failure;
    // With a failure: the study catalog has an answer of its own for this picture and question.
    bool catalogMatches = false;
};

// Hears an answer as it is written. Each call answers false once nobody listens any more, which ends the answer.
class AnswerListener {
public:
    virtual ~AnswerListener() = default;
    virtual bool conceptNamed(const std::string& name) = 0;
    virtual bool text(std::string_view piece) = 0;
    // Nothing new has come for a while; lets the listener find out whether its reader is still there.
    virtual bool stillWaiting() = 0;
};

// What turns a circled image and a question into an explanation; the service does not care how. An explainer that
// writes as it goes tells `listener`; one that answers whole answers with sections.
class Explainer {
public:
    virtual ~Explainer() = default;
    virtual Explanation explain(const ExplainRequest& request, AnswerListener& listener) = 0;
};

}  // namespace orbel::devservice
