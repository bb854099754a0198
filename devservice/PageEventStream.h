#pragma once

#include "Explainer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>

namespace orbel::devservice {

// An answer as server-sent events to the HUD page: "concept" {name}, "text" {text}, then "done" or "failure"; a
// comment while the answer waits, which is also how the page's leaving is found out, when its connection closes.
class PageEventStream : public AnswerListener {
public:
    // Once `stopped` is raised, the page counts as gone.
    PageEventStream(httplib::DataSink& sink, std::shared_ptr<std::atomic<bool>> stopped)
        : sink_(sink), stopped_(std::move(stopped)) {}

    bool conceptNamed(const std::string& name) override { return send("concept", {{"name", name}}); }
    bool text(std::string_view piece) override { return send("text", {{"text", piece}}); }
    bool stillWaiting() override { return write(": waiting\n\n"); }

    bool send(const char* event, const nlohmann::json& data);
    // Whether a write has failed: the page is gone.
    bool gone() const { return gone_; }

private:
    bool write(const std::string& bytes);

    httplib::DataSink& sink_;
    std::shared_ptr<std::atomic<bool>> stopped_;
    bool gone_ = false;
};

}  // namespace orbel::devservice
