#pragma once

#include "AccountStore.h"
#include "AnswerStops.h"
#include "ClipLibrary.h"
#include "Explainer.h"
#include "WeeklyAllowance.h"

#include <httplib.h>

#include <optional>

namespace orbel::devservice {

// The HUD page's own endpoints. The signed-in owner of the page's session cookie sends the circled image and the
// question. "/translate/api/explain" answers the study catalog's explanation, the matched clips and the new
// allowance, whole. With a writing explainer (a language model), "/translate/api/explain/stream" answers as
// server-sent events while the answer is written, and also takes the conversation so far about the same picture;
// "/translate/api/explain/stop" ends such an answer by the id the page gave it.
class ExplainApi {
public:
    static constexpr const char* kPath = "/translate/api/explain";
    static constexpr const char* kStreamPath = "/translate/api/explain/stream";
    static constexpr const char* kStopPath = "/translate/api/explain/stop";
    static constexpr size_t kLongestQuestion = 2000;
    static constexpr size_t kMostEarlierTurns = 20;

    ExplainApi(AccountStore& accounts, WeeklyAllowance& allowance, ClipLibrary& library, Explainer& catalog,
               Explainer* writer);

    void install(httplib::Server& server);

private:
    struct Asked {
        Account account;
        ExplainRequest request;
        WeeklyStatus weekly;
        std::string answerId;  // streamed answers only; may be empty
    };

    // The account and its request, or nothing with the refusal written.
    std::optional<Asked> admit(const httplib::Request& request, httplib::Response& response, bool withConversation);
    void explain(const httplib::Request& request, httplib::Response& response);
    void explainStreamed(const httplib::Request& request, httplib::Response& response);
    void stop(const httplib::Request& request, httplib::Response& response);
    // Counts an answer that explains something; nothing when the week's explanations ran out meanwhile.
    bool consume(const Asked& asked, const Explanation& answer, WeeklyStatus& weekly);
    nlohmann::json fileClips(const Asked& asked, const Explanation& answer);

    AccountStore& accounts_;
    WeeklyAllowance& allowance_;
    ClipLibrary& library_;
    Explainer& catalog_;
    Explainer* writer_;
    AnswerStops stops_;
};

}  // namespace orbel::devservice
