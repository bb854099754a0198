#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orbel::devservice::testing {

// What the stand-in does with the next chat-completions requests, until scripted again.
struct ModelScript {
    int status = 200;
    std::string errorBody;  // the body of an error status
    httplib::Headers headers;
    // Instead of events: these bytes as the body, with the event-stream type.
    std::string raw;
    std::chrono::milliseconds firstDelay{0};
    std::vector<std::string> pieces = {"Concept: The chain rule\n", "### In short\n", "The derivative of ",
                                       "$f(g(x))$", " is $f'(g(x))\\,g'(x)$."};
    std::chrono::milliseconds betweenDelay{0};
    // After the pieces: "[DONE]"; or, when false, silence on an open connection until the reader goes.
    bool done = true;
    // Answer 400 "this model does not support image input" to a request holding a picture.
    bool refusesPictures = false;
};

// A model server for tests on loopback: real HTTP, real server-sent events in the OpenAI chat-completions form. It
// keeps every request it is sent and counts the answers whose reader went away before their end.
class StandInModel {
public:
    StandInModel();
    ~StandInModel();
    StandInModel(const StandInModel&) = delete;
    StandInModel& operator=(const StandInModel&) = delete;

    // The API base address to configure, such as http://127.0.0.1:40123/v1.
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    int port() const { return port_; }
    void script(ModelScript next);

    struct Received {
        nlohmann::json body;
        httplib::Headers headers;
    };
    std::vector<Received> requests() const;
    int abandoned() const;
    // Waits up to `seconds` until `count` requests have come, or `count` answers were abandoned.
    bool waitForRequests(size_t count, double seconds = 20) const;
    bool waitForAbandoned(int count, double seconds = 20) const;

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    ModelScript script_;
    std::vector<Received> requests_;
    int abandoned_ = 0;
};

}  // namespace orbel::devservice::testing
