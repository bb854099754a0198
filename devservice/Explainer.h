#pragma once

#include "Clip.h"

#include <string>
#include <vector>

namespace orbel::devservice {

struct ExplainRequest {
    std::string imageMimeType;  // "image/png" or "image/jpeg"
    std::string imageBytes;
    std::string question;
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
};

// What turns a circled image and a question into an explanation; the service does not care how.
class Explainer {
public:
    virtual ~Explainer() = default;
    virtual Explanation explain(const ExplainRequest& request) = 0;
};

}  // namespace orbel::devservice
