#pragma once

#include "Explainer.h"
#include "ModelCall.h"
#include "PictureReadings.h"
#include "ServiceOptions.h"
#include "StudyCatalog.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>

namespace orbel::devservice {

// Answers with a language model through the chat-completions API, streaming its text as it comes. The model is
// asked to name the concept on its first line; the study catalog's clips for that concept go with the answer. A
// model that refuses pictures is given the words read on them instead, from then on.
class ModelExplainer : public Explainer {
public:
    // The most text of one answer; beyond it the answer is cut off.
    static constexpr size_t kLongestAnswer = 64 * 1024;
    // How often a waiting answer checks that its listener is still there.
    static constexpr std::chrono::milliseconds kHeartbeat{250};
    // After a failure, how long the words on the picture may still take to tell whether the catalog has an answer.
    static constexpr std::chrono::milliseconds kCatalogReadingWait{2000};

    ModelExplainer(ModelOptions model, const StudyCatalog& catalog, PictureReadings& readings);

    Explanation explain(const ExplainRequest& request, AnswerListener& listener) override;

private:
    struct Streamed;

    nlohmann::json requestBody(const ExplainRequest& request, bool withPicture, const std::string& pictureText) const;
    Streamed stream(nlohmann::json body, const std::string& pictureUrl, AnswerListener& listener,
                    const std::function<void()>& onFirstPiece);
    std::string failureText(const Streamed& streamed) const;

    ModelOptions model_;
    const StudyCatalog& catalog_;
    PictureReadings& readings_;
    std::atomic<bool> picturesRefused_{false};
};

}  // namespace orbel::devservice
