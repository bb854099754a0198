#include "ExplainApi.h"

#include "AuthApi.h"
#include "ClipOwners.h"
#include "DataUrl.h"
#include "HttpSupport.h"

namespace orbel::devservice {

namespace {

constexpr size_t kLongestQuestion = 2000;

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

}  // namespace

ExplainApi::ExplainApi(AccountStore& accounts, WeeklyAllowance& allowance, ClipLibrary& library, Explainer& explainer)
    : accounts_(accounts), allowance_(allowance), library_(library), explainer_(explainer) {}

void ExplainApi::install(httplib::Server& server) {
    server.Post(kPath, [this](const auto& request, auto& response) { explain(request, response); });
}

void ExplainApi::explain(const httplib::Request& request, httplib::Response& response) {
    const auto token = http::cookie(request, http::kSessionCookie);
    const auto account = token ? accounts_.accountForToken(*token) : std::nullopt;
    if (!account) return http::sendError(response, 401, "Sign in to get explanations.");

    const auto body = http::objectBody(request, response);
    if (!body) return;
    const auto image = http::textMember(*body, "imageBase64");
    const auto question = http::textMember(*body, "question");
    if (!image || !question) {
        return http::sendError(response, 400, "An explanation needs \"imageBase64\" and \"question\" texts.");
    }
    ExplainRequest asked;
    asked.question = trimmed(*question);
    if (asked.question.empty()) return http::sendError(response, 400, "Ask a question about the circled area.");
    if (asked.question.size() > kLongestQuestion) return http::sendError(response, 400, "The question is too long.");
    auto decoded = decodeBase64DataUrl(*image);
    if (!decoded || (decoded->mimeType != "image/png" && decoded->mimeType != "image/jpeg")) {
        return http::sendError(response, 400, "The image must be a PNG or JPEG data URL.");
    }
    asked.imageMimeType = std::move(decoded->mimeType);
    asked.imageBytes = std::move(decoded->bytes);

    const std::time_t now = static_cast<std::time_t>(http::nowMillis() / 1000);
    WeeklyStatus weekly = allowance_.status(account->id, now);
    if (weekly.used >= weekly.allowance) return refuseExhausted(response, weekly);

    Explanation answer = explainer_.explain(asked);
    // Only an answer that explains something costs an explanation.
    if (answer.matched && !allowance_.consume(account->id, now, weekly)) return refuseExhausted(response, weekly);

    nlohmann::json clips = nlohmann::json::array();
    for (const Clip& clip : library_.addFound(clip_owners::ofAccount(account->id), answer.clips)) {
        clips.push_back(clip.toJson());
    }
    nlohmann::json sections = nlohmann::json::array();
    for (const auto& section : answer.sections) sections.push_back({{"heading", section.heading}, {"text", section.text}});
    http::sendJson(response, 200,
                   {{"matched", answer.matched},
                    {"concept", answer.conceptName},
                    {"sections", sections},
                    {"notice", answer.notice},
                    {"clips", clips},
                    {"weekly", weeklyJson(weekly)}});
}

}  // namespace orbel::devservice
