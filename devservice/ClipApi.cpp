/*
 * Serves the clip library over HTTP, for signed-in accounts and for visitors alike. Each handler
 * resolves the owner from the request's cookies and passes that key to the library, so a request
 * reaches only its own owner's clips. Resolving the owner may set a new library cookie, which is
 * why it needs the response.
 */
#include "ClipApi.h"

#include "ClipOwners.h"
#include "HttpSupport.h"

namespace orbel::devservice {

ClipApi::ClipApi(AccountStore& accounts, ClipLibrary& library) : accounts_(accounts), library_(library) {}

void ClipApi::install(httplib::Server& server) {
    server.Get("/api/translate/clips", [this](const auto& request, auto& response) { list(request, response); });
    server.Post("/api/translate/clips", [this](const auto& request, auto& response) { save(request, response); });
    server.Delete("/api/translate/clips", [this](const auto& request, auto& response) { remove(request, response); });
}

// A visitor without a usable cookie gets a new library here, and so an empty list rather than an
// error.
void ClipApi::list(const httplib::Request& request, httplib::Response& response) {
    const std::string owner = clip_owners::ofRequest(accounts_, request, response);
    nlohmann::json clips = nlohmann::json::array();
    for (const Clip& clip : library_.list(owner)) clips.push_back(clip.toJson());
    http::sendJson(response, 200, {{"clips", clips}});
}

void ClipApi::save(const httplib::Request& request, httplib::Response& response) {
    // Size is checked before parsing, so an oversized body costs no JSON work.
    if (request.body.size() > kLargestClip) return http::sendError(response, 413, "A clip may hold at most 16 KB.");
    const auto body = http::objectBody(request, response);
    if (!body) return;
    const auto clip = Clip::fromJson(*body);
    if (!clip) return http::sendError(response, 400, "A clip needs the text members \"id\", \"title\" and \"url\".");
    // The owner is resolved only after the clip has proved valid, so a refused body does not set a
    // library cookie.
    const std::string owner = clip_owners::ofRequest(accounts_, request, response);
    // The limit applies to new clips alone: an anonymous library with 100 clips can still update
    // one it holds.
    const std::size_t most = clip_owners::isAnonymous(owner) ? kMostAnonymousClips : ClipLibrary::kUnbounded;
    if (!library_.save(owner, *clip, most)) {
        return http::sendError(response, 403,
                               "This clip library is full. Sign in to keep more than " +
                                   std::to_string(kMostAnonymousClips) + " clips, or delete some.");
    }
    http::sendJson(response, 200, {{"clip", clip->toJson()}});
}

void ClipApi::remove(const httplib::Request& request, httplib::Response& response) {
    const std::string owner = clip_owners::ofRequest(accounts_, request, response);
    const auto query = http::rawQuery(request);
    // An absent or empty query means clearing the unsaved clips, so a query that names no id must
    // be refused below and not fall through to this case.
    if (!query || query->empty()) {
        return http::sendJson(response, 200, {{"deleted", library_.clearUnsaved(owner)}});
    }
    // The client leaves "&", "=", "+" and "?" of an id unescaped, so the whole query after "id=" is the id.
    constexpr std::string_view kIdKey = "id=";
    if (query->substr(0, kIdKey.size()) != kIdKey) {
        return http::sendError(response, 400, "Name the clip to delete with \"?id=\".");
    }
    const auto id = http::percentDecoded(query->substr(kIdKey.size()));
    // Decoding can fail or leave nothing, as with a bare "id="; both are refused before the
    // library is touched.
    if (!id || id->empty()) return http::sendError(response, 400, "The clip id is malformed.");
    // An owner holds an id at most once, so a delete that found something removed exactly one
    // clip, and the answer can say 1.
    if (library_.remove(owner, *id) == 0) return http::sendError(response, 404, "No such clip.");
    http::sendJson(response, 200, {{"deleted", 1}});
}

}  // namespace orbel::devservice
