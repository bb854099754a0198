/*
 * Builds the explanation page for each request and serves its style sheet and scripts from
 * embedded files. The session cookie is resolved to an account, then paths, settings and account
 * figures are gathered into one JSON object, which takes the marker's place in the HTML template.
 * What is not configured, or not known without an account, is left out of that object, so the page
 * tells by a key's absence.
 */
#include "HudPage.h"

#include "AuthApi.h"
#include "EmbeddedFiles.h"
#include "ExplainApi.h"
#include "HttpSupport.h"
#include "KatexFiles.h"

#include <ctime>

namespace orbel::devservice {

namespace {

constexpr std::string_view kStateMarker = "{{ORBEL_STATE}}";

// JSON placed inside a <script> element must not be able to close it.
std::string scriptSafe(const std::string& json) {
    std::string out;
    for (char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

HudPage::HudPage(AccountStore& accounts, WeeklyAllowance& allowance, std::string videoEmbedOrigin,
                 std::optional<std::string> modelName, bool formulas)
    : accounts_(accounts),
      allowance_(allowance),
      videoEmbedOrigin_(std::move(videoEmbedOrigin)),
      modelName_(std::move(modelName)),
      formulas_(formulas) {}

void HudPage::install(httplib::Server& server) {
    // The handler keeps a pointer to this object, which must therefore outlive the server's
    // routes.
    server.Get("/translate/hud", [this](const auto& request, auto& response) { page(request, response); });
    for (const auto& [name, type] : {std::pair{"hud.css", "text/css; charset=utf-8"},
                                     std::pair{"hud.js", "text/javascript; charset=utf-8"},
                                     std::pair{"markdown.js", "text/javascript; charset=utf-8"},
                                     std::pair{"capture-picture.js", "text/javascript; charset=utf-8"}}) {
        const auto content = embeddedFile(name);
        server.Get(std::string("/translate/hud/") + name, [content, contentType = type](const auto&, auto& response) {
            response.set_header("Cache-Control", "no-cache");
            response.set_content(std::string(*content), contentType);
        });
    }
}

void HudPage::page(const httplib::Request& request, httplib::Response& response) {
    const auto token = http::cookie(request, http::kSessionCookie);
    // A missing cookie and a token without an account end alike: the page is still served, without
    // the email and weekly members.
    const auto account = token ? accounts_.accountForToken(*token) : std::nullopt;
    nlohmann::json state = {{"explainPath", ExplainApi::kPath}, {"videoEmbedOrigin", videoEmbedOrigin_}};
    if (modelName_) {
        state["streamPath"] = ExplainApi::kStreamPath;
        state["stopPath"] = ExplainApi::kStopPath;
        state["model"] = *modelName_;
    }
    if (formulas_) state["katexPath"] = KatexFiles::kPath;
    if (account) {
        const auto now = static_cast<std::time_t>(http::nowMillis() / 1000);
        state["email"] = account->email;
        state["weekly"] = weeklyJson(allowance_.status(account->id, now));
    }
    std::string html(*embeddedFile("hud.html"));
    // Bytes that are not UTF-8 become U+FFFD here instead of making dump() throw. The template
    // must hold the marker, since replace() throws when find() gives npos.
    html.replace(html.find(kStateMarker), kStateMarker.size(), scriptSafe(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    // The HTML carries one account's email and allowance, so no cache may store it.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; img-src 'self' data:; "
                        "connect-src 'self'; frame-src " + videoEmbedOrigin_ + "; base-uri 'none'; form-action 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(html, "text/html; charset=utf-8");
}

}  // namespace orbel::devservice
