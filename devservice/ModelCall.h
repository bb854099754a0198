#pragma once

#include "ServiceOptions.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace orbel::devservice {

// One streamed chat completion: POST {base}/chat/completions of a body with "stream": true, whose server-sent
// events carry the answer in choices[0].delta.content until "[DONE]". cancel() ends it from any thread by closing
// the connection, which is how a model server learns to stop generating.
class ModelCall {
public:
    enum class Outcome {
        complete,
        cancelled,
        unreachable,   // no connection, or none within the connect time-out
        httpError,     // a status of 400 or above
        serverError,   // an error object in place of an answer
        garbage,       // nothing that reads as an answer
        endedEarly,    // the answer had begun, and the stream ended without its end
    };
    struct Result {
        Outcome outcome = Outcome::garbage;
        int status = 0;
        std::string serverMessage;  // the model server's own error text, without the API key
        int retryAfterSeconds = 0;  // from Retry-After, when the server gave one in seconds
    };
    // The most of an error body that is read.
    static constexpr size_t kLongestErrorBody = 64 * 1024;

    ModelCall(const ModelOptions& model, std::string body);

    // Blocks until the answer ends; each piece of text goes to `onText`, whose false ends the call as cancelled.
    Result run(const std::function<bool(std::string_view)>& onText);
    void cancel();

    // The scheme, host and port of an API base address: what may be said about it to the user.
    static std::string originOf(const std::string& base);

private:
    const ModelOptions& model_;
    std::string body_;
    httplib::Client client_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace orbel::devservice
