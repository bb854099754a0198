/*
 * Sends one chat completion request and sorts what comes back into an outcome. While the response
 * arrives, an event stream goes through the event reader, which hands text to the caller's
 * callback, and other bodies are collected as error text. The callbacks only set flags and the
 * status; the outcome is settled from these after the transfer has ended. cancel() may come from
 * another thread meanwhile, and shares just the atomic flag and the client with run().
 */
#include "ModelCall.h"

#include "EventStreamReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace orbel::devservice {

namespace {

using nlohmann::json;

std::string pathOf(const std::string& base) {
    const auto slash = base.find('/', base.find("://") + 3);
    return slash == std::string::npos ? std::string() : base.substr(slash);
}

// A server's error text, as the user may read it: one line, short, and never the key, which some servers echo.
std::string presentable(std::string text, const std::string& apiKey) {
    // An empty key would match at the same place without end. The key is replaced before the text
    // is cut, since a cut through it would leave a part that no longer matches.
    if (!apiKey.empty()) {
        for (auto at = text.find(apiKey); at != std::string::npos; at = text.find(apiKey, at)) {
            text.replace(at, apiKey.size(), "…");
        }
    }
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    if (text.size() > 300) text = text.substr(0, 300) + "…";
    return text;
}

// The "error" of an error object: {"error": {"message": ...}}, {"error": "..."} or {"message": ...}.
std::optional<std::string> errorMessageOf(const json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto error = body.find("error");
    if (error == body.end()) {
        const auto message = body.find("message");
        // A body with choices is read as an answer, whatever message stands beside it.
        if (message != body.end() && message->is_string() && !body.contains("choices")) return message->get<std::string>();
        return std::nullopt;
    }
    if (error->is_string()) return error->get<std::string>();
    if (error->is_object() && error->contains("message") && error->at("message").is_string()) {
        return error->at("message").get<std::string>();
    }
    return error->dump();
}

}  // namespace

std::string ModelCall::originOf(const std::string& base) {
    const auto slash = base.find('/', base.find("://") + 3);
    return base.substr(0, slash);
}

ModelCall::ModelCall(const ModelOptions& model, std::string body)
    : model_(model), body_(std::move(body)), client_(originOf(model.url)) {
    client_.set_connection_timeout(static_cast<time_t>(model.connectSeconds), 0);
    // The answer's own clock ends a silent server (see ModelExplainer); this only keeps a lost one from blocking.
    client_.set_read_timeout(static_cast<time_t>(model.answerSeconds + 10), 0);
    client_.set_write_timeout(30, 0);
    client_.set_keep_alive(false);
}

void ModelCall::cancel() {
    // Set before the socket is stopped, so that run() finds the flag when send() returns and does
    // not take the break for an unreachable server.
    cancelled_ = true;
    client_.stop();
}

ModelCall::Result ModelCall::run(const std::function<bool(std::string_view)>& onText) {
    Result result;
    bool streamed = false;
    bool finished = false;
    bool wroteText = false;
    bool garbled = false;
    std::string errorBody;

    EventStreamReader events([&](const std::string& data) {
        if (data == "[DONE]") {
            finished = true;
            return false;
        }
        const json chunk = json::parse(data, nullptr, false);
        if (const auto message = errorMessageOf(chunk)) {
            result.outcome = Outcome::serverError;
            result.serverMessage = *message;
            return false;
        }
        if (!chunk.is_object()) {
            garbled = true;
            return false;
        }
        const auto choices = chunk.find("choices");
        if (choices == chunk.end() || !choices->is_array() || choices->empty() || !choices->at(0).is_object()) {
            return true;  // such as a closing chunk of usage figures
        }
        const json& choice = choices->at(0);
        // A finish reason counts as the end even when the server closes without sending [DONE];
        // reading goes on for what may follow.
        if (choice.contains("finish_reason") && !choice.at("finish_reason").is_null()) finished = true;
        const auto delta = choice.find("delta");
        if (delta == choice.end() || !delta->is_object()) return true;
        const auto content = delta->find("content");
        if (content == delta->end() || !content->is_string() || content->get_ref<const std::string&>().empty()) {
            return true;
        }
        wroteText = true;
        if (!onText(content->get_ref<const std::string&>())) {
            cancelled_ = true;
            return false;
        }
        return true;
    });

    httplib::Request request;
    request.method = "POST";
    request.path = pathOf(model_.url) + "/chat/completions";
    request.set_header("Content-Type", "application/json");
    request.set_header("Accept", "text/event-stream");
    if (!model_.apiKey.empty()) request.set_header("Authorization", "Bearer " + model_.apiKey);
    // The body is moved out, so an object serves for one run().
    request.body = std::move(body_);
    request.response_handler = [&](const httplib::Response& response) {
        result.status = response.status;
        streamed = response.get_header_value("Content-Type").starts_with("text/event-stream");
        const std::string wait = response.get_header_value("Retry-After");
        // Five digits at most fit an int, so stoi() cannot throw; a Retry-After given as a date
        // fails the test and leaves 0.
        if (!wait.empty() && wait.size() < 6 && std::all_of(wait.begin(), wait.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            result.retryAfterSeconds = std::stoi(wait);
        }
        return !cancelled_;
    };
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        if (cancelled_) return false;
        if (result.status >= 400 || !streamed) {
            // Fills the buffer exactly to the limit: with 65000 bytes held, a piece of 1000 adds
            // 536, and the false below then ends the transfer.
            errorBody.append(data, std::min(size, kLongestErrorBody - std::min(errorBody.size(), kLongestErrorBody)));
            return errorBody.size() < kLongestErrorBody;
        }
        return events.feed(std::string_view(data, size));
    };

    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    // The error is not consulted, because httplib also reports one when a receiver chose to stop;
    // the flags and the status decide below.
    client_.send(request, response, error);

    // Cancelling is tested first, whatever status had come by then. A status of 0 covers a
    // connection lost before the response headers as well as one that was not made.
    if (cancelled_) {
        result.outcome = Outcome::cancelled;
    } else if (result.status == 0) {
        result.outcome = Outcome::unreachable;
    } else if (result.status >= 400) {
        result.outcome = Outcome::httpError;
        result.serverMessage = errorMessageOf(json::parse(errorBody, nullptr, false)).value_or("");
    } else if (!streamed) {
        const auto message = errorMessageOf(json::parse(errorBody, nullptr, false));
        result.outcome = message ? Outcome::serverError : Outcome::garbage;
        result.serverMessage = message.value_or("");
    } else if (result.outcome != Outcome::serverError) {
        // A garbled stream is garbage even if text was passed on before; a readable one that wrote
        // text but showed no end is endedEarly.
        const bool readable = !garbled && !events.overlong();
        result.outcome = readable && finished ? Outcome::complete
                         : readable && wroteText ? Outcome::endedEarly
                                                 : Outcome::garbage;
    }
    result.serverMessage = presentable(result.serverMessage, model_.apiKey);
    return result;
}

}  // namespace orbel::devservice
