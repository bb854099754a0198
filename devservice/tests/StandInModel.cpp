/*
 * Plays a chat-completions server whose answers a test sets in advance with script(). The
 * constructor binds a port and serves it from its own thread, and answer() runs on the HTTP
 * library's threads, so the script, the request list and the abandoned count are shared under
 * mutex_. Each request is recorded, gets a copy of the current script, and is then refused or
 * streamed as events. Tests follow progress through the polling wait methods.
 */
#include "StandInModel.h"

namespace orbel::devservice::testing {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Bounds how long a wait goes on before a reader that left is noticed.
constexpr std::chrono::milliseconds kTick{50};

bool write(httplib::DataSink& sink, const std::string& bytes) { return sink.write(bytes.data(), bytes.size()); }

// A blank line ends a server-sent event, hence the two newlines. The braces around choice make
// "choices" an array of one.
std::string chunk(const json& choice) {
    return "data: " + json{{"id", "standin"}, {"object", "chat.completion.chunk"}, {"choices", {choice}}}.dump() + "\n\n";
}

// Waits, saying nothing an answer would hold but enough to find out whether the reader is still there.
bool waitWatching(httplib::DataSink& sink, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
        // The last sleep is cut to what remains: a wait of 120 ms sleeps about 50, 50 and 20. A
        // wait of zero writes nothing and succeeds.
        std::this_thread::sleep_for(std::min<Clock::duration>(kTick, until - Clock::now()));
        // A line starting with a colon is a comment in an event stream, which readers skip. A
        // failed write is the sign that the reader has gone.
        if (!write(sink, ": thinking\n\n")) return false;
    }
    return true;
}

// Only content given as an array of parts can hold a picture; plain text content is skipped. A
// body that did not parse has no "messages" and gives false.
bool holdsPicture(const json& body) {
    if (!body.contains("messages") || !body.at("messages").is_array()) return false;
    for (const auto& message : body.at("messages")) {
        if (!message.contains("content") || !message.at("content").is_array()) continue;
        for (const auto& part : message.at("content")) {
            if (part.value("type", "") == "image_url") return true;
        }
    }
    return false;
}

// The condition is tested before the deadline, so even zero seconds gives it one look. It takes
// mutex_ itself, so callers must not hold that lock.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

StandInModel::StandInModel() {
    server_.Post("/v1/chat/completions", [this](const auto& request, auto& response) { answer(request, response); });
    // Bound is listening: connections wait in the backlog until the thread serves them.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind() blocks until stop(), so it needs a thread of its own.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

StandInModel::~StandInModel() {
    // Without the stop, join() would wait for ever.
    server_.stop();
    thread_.join();
}

void StandInModel::script(ModelScript next) {
    std::lock_guard lock(mutex_);
    script_ = std::move(next);
}

std::vector<StandInModel::Received> StandInModel::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int StandInModel::abandoned() const {
    std::lock_guard lock(mutex_);
    return abandoned_;
}

bool StandInModel::waitForRequests(size_t count, double seconds) const {
    return waitUntil([&] { return requests().size() >= count; }, seconds);
}

bool StandInModel::waitForAbandoned(int count, double seconds) const {
    return waitUntil([&] { return abandoned() >= count; }, seconds);
}

void StandInModel::answer(const httplib::Request& request, httplib::Response& response) {
    ModelScript script;
    // With exceptions off, a malformed body becomes a discarded value and the request is still
    // recorded.
    const json body = json::parse(request.body, nullptr, false);
    {
        // The lock covers only the bookkeeping. Held while streaming, it would block script() and
        // the waiting tests for the whole answer.
        std::lock_guard lock(mutex_);
        requests_.push_back({body, request.headers});
        script = script_;
    }
    // Comes before the scripted status, so a picture gets this refusal even when another error is
    // set.
    if (script.refusesPictures && holdsPicture(body)) {
        response.status = 400;
        response.set_content(R"({"error":{"message":"this model does not support image input","type":"invalid_request_error"}})",
                             "application/json");
        return;
    }
    if (script.status >= 400) {
        response.status = script.status;
        for (const auto& header : script.headers) response.set_header(header.first, header.second);
        response.set_content(script.errorBody, "application/json");
        return;
    }
    // The provider runs after answer() has returned, so it needs its own copy of the script.
    response.set_chunked_content_provider("text/event-stream", [this, script](size_t, httplib::DataSink& sink) {
        // Returns false so that one return statement both counts the reader as gone and cancels
        // the response.
        const auto abandon = [&] {
            std::lock_guard lock(mutex_);
            ++abandoned_;
            return false;
        };
        if (!script.raw.empty()) {
            if (!write(sink, script.raw)) return abandon();
            sink.done();
            return true;
        }
        // The role event goes out before firstDelay, so the reader sees the stream open and then
        // waits for text.
        if (!write(sink, chunk({{"index", 0}, {"delta", {{"role", "assistant"}}}, {"finish_reason", nullptr}})) ||
            !waitWatching(sink, script.firstDelay)) {
            return abandon();
        }
        for (size_t i = 0; i < script.pieces.size(); ++i) {
            // No wait before the first piece: five pieces have four waits between them.
            if (i > 0 && !waitWatching(sink, script.betweenDelay)) return abandon();
            const json choice = {{"index", 0}, {"delta", {{"content", script.pieces[i]}}}, {"finish_reason", nullptr}};
            if (!write(sink, chunk(choice))) return abandon();
        }
        if (!script.done) {
            // Ends only when a write fails, so an answer without an end is counted as abandoned.
            while (waitWatching(sink, kTick)) {
            }
            return abandon();
        }
        if (!write(sink, chunk({{"index", 0}, {"delta", json::object()}, {"finish_reason", "stop"}})) ||
            !write(sink, "data: [DONE]\n\n")) {
            return abandon();
        }
        sink.done();
        return true;
    });
}

}  // namespace orbel::devservice::testing
