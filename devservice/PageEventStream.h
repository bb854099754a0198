#pragma once

#include "Explainer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace orbel::devservice {

// An answer as server-sent events to the HUD page: "concept" {name}, "text" {text}, then "done" or "failure"; a
// comment while the answer waits, which is also how the page's leaving is found out.
class PageEventStream : public AnswerListener {
public:
    explicit PageEventStream(httplib::DataSink& sink) : sink_(sink) {}

    bool conceptNamed(const std::string& name) override { return send("concept", {{"name", name}}); }
    bool text(std::string_view piece) override { return send("text", {{"text", piece}}); }
    bool stillWaiting() override { return write(": waiting\n\n"); }

    bool send(const char* event, const nlohmann::json& data);
    // Whether a write has failed: the page is gone.
    bool gone() const { return gone_; }

private:
    bool write(const std::string& bytes);

    httplib::DataSink& sink_;
    bool gone_ = false;
};

}  // namespace orbel::devservice
