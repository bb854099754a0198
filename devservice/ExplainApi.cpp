/*
 * Answers requests for explanations, either whole from the catalog or streamed from the writer.
 * Both ways first pass admit, which checks the session, the body and the week's allowance before
 * any explaining starts. An answer that succeeds is then charged by consume, and its clips are
 * filed in the account's library by fileClips. A streamed answer can be ended early by a second
 * request, which reaches it through stops_ by account and answer id.
 */
#include "ExplainApi.h"

#include "AuthApi.h"
#include "ClipOwners.h"
#include "DataUrl.h"
#include "HttpSupport.h"
#include "ModelExplainer.h"
#include "PageEventStream.h"

#include <memory>

namespace orbel::devservice {

namespace {

// Text of blanks alone becomes empty, which admit then refuses as no question.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void refuseExhausted(httplib::Response& response, const WeeklyStatus& status) {
    http::sendJson(response, 429,
                   {{"error", "This week's explanations are used up. " + status.resetLabel + "."},
                    {"weekly", weeklyJson(status)}});
}

std::time_t nowSeconds() { return static_cast<std::time_t>(http::nowMillis() / 1000); }

// The earlier turns of a conversation: [{"question": …, "answer": …}, …], oldest first.
std::optional<std::vector<ConversationTurn>> conversationOf(const nlohmann::json& body) {
    const auto found = body.find("conversation");
    // A missing conversation is an empty one; nullopt is kept for a malformed one, so that admit
    // can tell them apart.
    if (found == body.end()) return std::vector<ConversationTurn>();
    if (!found->is_array() || found->size() > ExplainApi::kMostEarlierTurns) return std::nullopt;
    std::vector<ConversationTurn> turns;
    for (const auto& turn : *found) {
        if (!turn.is_object()) return std::nullopt;
        const auto question = http::textMember(turn, "question");
        const auto answer = http::textMember(turn, "answer");
        // Lengths are counted in bytes, so text outside ASCII reaches the limits with fewer
        // characters. One bad turn refuses the whole conversation.
        if (!question || !answer || question->size() > ExplainApi::kLongestQuestion ||
            answer->size() > ModelExplainer::kLongestAnswer) {
            return std::nullopt;
        }
        turns.push_back({*question, *answer});
    }
    return turns;
}

// A whole answer's listener: it hears nothing, and is always there.
class NobodyListening final : public AnswerListener {
public:
    bool conceptNamed(const std::string&) override { return true; }
    bool text(std::string_view) override { return true; }
    bool stillWaiting() override { return true; }
};

}  // namespace

ExplainApi::ExplainApi(AccountStore& accounts, WeeklyAllowance& allowance, ClipLibrary& library, Explainer& catalog,
                       Explainer* writer)
    : accounts_(accounts), allowance_(allowance), library_(library), catalog_(catalog), writer_(writer) {}

void ExplainApi::install(httplib::Server& server) {
    server.Post(kPath, [this](const auto& request, auto& response) { explain(request, response); });
    // The streaming handler uses writer_ without a check, which holds because its route exists
    // only when there is a writer.
    if (writer_ != nullptr) {
        server.Post(kStreamPath, [this](const auto& request, auto& response) { explainStreamed(request, response); });
        server.Post(kStopPath, [this](const auto& request, auto& response) { stop(request, response); });
    }
}

// When this answers nothing, the refusal has already been left to the response and the caller just
// returns. The session is checked first, so a request without one gets 401 whatever its body
// holds.
std::optional<ExplainApi::Asked> ExplainApi::admit(const httplib::Request& request, httplib::Response& response,
                                                   bool withConversation) {
    const auto token = http::cookie(request, http::kSessionCookie);
    auto account = token ? accounts_.accountForToken(*token) : std::nullopt;
    if (!account) {
        http::sendError(response, 401, "Sign in to get explanations.");
        return std::nullopt;
    }
    std::optional<std::string> image;
    const auto body = http::objectBody(request, response, "imageBase64", image);
    if (!body) return std::nullopt;
    const auto question = http::textMember(*body, "question");
    if (!image || !question) {
        http::sendError(response, 400, "An explanation needs \"imageBase64\" and \"question\" texts.");
        return std::nullopt;
    }
    Asked asked{*account, {}, {}, {}};
    asked.request.question = trimmed(*question);
    // The first refusal found is the one sent, and later checks are skipped once it is set. A null
    // refusal at the end also proves that decoded and earlier hold values, which the moves below
    // depend on.
    const char* refusal = nullptr;
    if (asked.request.question.empty()) refusal = "Ask a question about the circled area.";
    if (!refusal && asked.request.question.size() > kLongestQuestion) refusal = "The question is too long.";
    auto decoded = decodeBase64DataUrl(*image);
    if (!refusal && (!decoded || (decoded->mimeType != "image/png" && decoded->mimeType != "image/jpeg"))) {
        refusal = "The image must be a PNG or JPEG data URL.";
    }
    auto earlier = withConversation ? conversationOf(*body) : std::vector<ConversationTurn>();
    if (!refusal && !earlier) refusal = "The conversation must be a short list of earlier questions and their answers.";
    // An empty id means the client gave none; such an answer is streamed without being registered
    // in stops_.
    asked.answerId = http::textMember(*body, "answerId").value_or("");
    if (!refusal && !asked.answerId.empty() && !AnswerStops::isAnswerId(asked.answerId)) refusal = "Not an answer id.";
    if (refusal != nullptr) {
        http::sendError(response, 400, refusal);
        return std::nullopt;
    }
    asked.request.imageMimeType = std::move(decoded->mimeType);
    asked.request.imageBytes = std::move(decoded->bytes);
    // Moved only after decoding, which made its own copies of the type and the bytes. The
    // whole-answer path leaves this member empty.
    if (withConversation) asked.request.imageDataUrl = std::move(*image);
    asked.request.earlier = std::move(*earlier);

    // This only looks at the allowance, to refuse before the costly work. The charge comes after
    // the answer, in consume, so the last explanation may be used by another request in between.
    asked.weekly = allowance_.status(account->id, nowSeconds());
    if (asked.weekly.used >= asked.weekly.allowance) {
        refuseExhausted(response, asked.weekly);
        return std::nullopt;
    }
    return asked;
}

bool ExplainApi::consume(const Asked& asked, const Explanation& answer, WeeklyStatus& weekly) {
    // Starting from the status seen at admission gives an unmatched answer a weekly status to
    // report although nothing is charged.
    weekly = asked.weekly;
    // Only an answer that explains something costs an explanation.
    return !answer.matched || allowance_.consume(asked.account.id, nowSeconds(), weekly);
}

nlohmann::json ExplainApi::fileClips(const Asked& asked, const Explanation& answer) {
    nlohmann::json clips = nlohmann::json::array();
    // The clips sent are those addFound returns, not the answer's own. They go to the signed-in
    // account's library, without regard to an anonymous library cookie.
    for (const Clip& clip : library_.addFound(clip_owners::ofAccount(asked.account.id), answer.clips)) {
        clips.push_back(clip.toJson());
    }
    return clips;
}

void ExplainApi::explain(const httplib::Request& request, httplib::Response& response) {
    const auto asked = admit(request, response, false);
    if (!asked) return;
    NobodyListening nobody;
    const Explanation answer = catalog_.explain(asked->request, nobody);
    WeeklyStatus weekly;
    // The charge comes before the answer is built: if it fails, the explanation is dropped with
    // 429 and fileClips below is not reached.
    if (!consume(*asked, answer, weekly)) return refuseExhausted(response, weekly);

    nlohmann::json sections = nlohmann::json::array();
    for (const auto& section : answer.sections) sections.push_back({{"heading", section.heading}, {"text", section.text}});
    http::sendJson(response, 200,
                   {{"matched", answer.matched},
                    {"concept", answer.conceptName},
                    {"sections", sections},
                    {"notice", answer.notice},
                    {"clips", fileClips(*asked, answer)},
                    {"weekly", weeklyJson(weekly)}});
}

void ExplainApi::explainStreamed(const httplib::Request& request, httplib::Response& response) {
    auto asked = admit(request, response, true);
    if (!asked) return;
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    // Exactly this type, which is also what keeps the server from compressing, and so holding back, the stream.
    auto shared = std::make_shared<Asked>(std::move(*asked));
    // With an id, the flag is the one stops_ hands out, so stop can end this answer; without one,
    // a private flag lets the code below work the same way.
    auto stopped = shared->answerId.empty() ? std::make_shared<std::atomic<bool>>(false)
                                            : stops_.begin(shared->account.id, shared->answerId);
    // The provider runs after this handler has returned, so it shares ownership of the admitted
    // request and the flag. It also holds a plain this, so this object must outlive the server's
    // requests.
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, asked = shared, stopped](size_t, httplib::DataSink& sink) {
            if (*stopped) return false;  // stopped before it began: the model is not asked
            PageEventStream events(sink, stopped);
            const Explanation answer = writer_->explain(asked->request, events);
            // Leaving here comes before consume and fileClips, so an answer cut short is neither
            // charged nor filed.
            if (events.gone()) return false;
            // The status line has already been sent as a success by now, so a failure can only be
            // told as an event. It costs no explanation.
            if (!answer.failure.empty()) {
                events.send("failure", {{"error", answer.failure}, {"catalog", answer.catalogMatches}, {"note", answer.note}});
            } else {
                WeeklyStatus weekly;
                consume(*asked, answer, weekly);
                events.send("done", {{"concept", answer.conceptName},
                                     {"note", answer.note},
                                     {"clips", fileClips(*asked, answer)},
                                     {"weekly", weeklyJson(weekly)}});
            }
            // Tells the server that the stream is complete; otherwise it would call the provider
            // again and explain a second time.
            sink.done();
            return true;
        },
        [this, asked = shared](bool) {
            // The server calls this when it is finished with the response, whether or not it
            // succeeded, so an id registered by begin is taken back even when the provider
            // returned false.
            if (!asked->answerId.empty()) stops_.end(asked->account.id, asked->answerId);
        });
}

void ExplainApi::stop(const httplib::Request& request, httplib::Response& response) {
    const auto token = http::cookie(request, http::kSessionCookie);
    const auto account = token ? accounts_.accountForToken(*token) : std::nullopt;
    if (!account) return http::sendError(response, 401, "Sign in to get explanations.");
    const auto body = http::objectBody(request, response);
    if (!body) return;
    const auto answerId = http::textMember(*body, "answerId");
    if (!answerId || !AnswerStops::isAnswerId(*answerId)) return http::sendError(response, 400, "Not an answer id.");
    // The id is looked up together with the session's account, so one account cannot stop
    // another's answer. The status is 200 whatever stops_ reports; the result is in the member.
    http::sendJson(response, 200, {{"stopped", stops_.stop(account->id, *answerId)}});
}

}  // namespace orbel::devservice
