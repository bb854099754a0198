/*
 * Builds the service from its options, puts its routes on one HTTP server and runs that server.
 * The constructor finishes all the wiring, so a caller only has to bind, then serve, and stop when
 * done. The parts share one database and hold references to each other, which makes the order of
 * the members in the class significant.
 */
#include "DevService.h"

#include "EmbeddedFiles.h"
#include "HttpSupport.h"

#include <cstdio>
#include <ctime>

namespace orbel::devservice {

namespace {

SignInLimits limitsOf(const ServiceOptions& options) {
    SignInLimits limits;
    // The option is in seconds and the limit in milliseconds: 600 becomes 600000. Limits not set
    // here keep their defaults.
    limits.codeLifetimeMs = options.codeLifetimeSeconds * 1000;
    limits.codeRequestsPerWindow = options.codeRequestsPer10Minutes;
    return limits;
}

std::optional<MailCommand> mailOf(const ServiceOptions& options) {
    if (!options.mailCommand) return std::nullopt;
    return MailCommand(*options.mailCommand);
}

// One line per request. Only the path is written: never the query, headers, cookies or bodies, which may carry
// tokens and codes.
void logRequest(const httplib::Request& request, const httplib::Response& response) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills a local struct, where gmtime would share one buffer between the threads that
    // answer requests.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The size is that of response.body, so an answer streamed by a content provider is logged
    // with 0.
    std::fprintf(stderr, "%s %s %s %d %zu\n", stamp, request.method.c_str(), request.path.c_str(), response.status,
                 response.body.size());
}

}  // namespace

// Members are initialized in the order the class declares them, whatever the order of this list: a
// part must be declared after those it is given. Without a model, modelExplainer_ stays null, and
// ExplainApi then installs no streaming routes.
DevService::DevService(const ServiceOptions& options)
    : database_(options.dataDir + "/devservice.sqlite3"),
      accounts_(database_, limitsOf(options)),
      allowance_(database_, options.weeklyAllowance),
      library_(database_),
      readings_(imageText_),
      catalog_(StudyCatalog::fromJson(*embeddedFile("study-catalog.json"))),
      catalogExplainer_(catalog_, imageText_),
      modelExplainer_(options.model ? std::make_unique<ModelExplainer>(*options.model, catalog_, readings_) : nullptr),
      authApi_(accounts_, allowance_, mailOf(options)),
      clipApi_(accounts_, library_),
      explainApi_(accounts_, allowance_, library_, catalogExplainer_, modelExplainer_.get()),
      hudPage_(accounts_, allowance_, options.videoEmbedOrigin,
               options.model ? std::optional(options.model->name) : std::nullopt, katex_.available()) {
    if (!imageText_.available()) std::fprintf(stderr, "no text recognition model: images are matched by question only\n");
    if (options.model) {
        std::fprintf(stderr, "explaining with the model %s at %s\n", options.model->name.c_str(),
                     ModelCall::originOf(options.model->url).c_str());
    }
    if (!katex_.available()) {
        std::fprintf(stderr, "no KaTeX in %s (Debian's libjs-katex): formulas show as their TeX source\n",
                     KatexFiles::kSystemFolder);
    }
    configureServer();
}

void DevService::configureServer() {
    server_.set_payload_max_length(kLargestBody);
    server_.set_logger(logRequest);
    server_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The server calls this for error statuses set by the handlers too; their own message
        // stays, and only an empty answer gets a general one.
        if (!response.body.empty()) return;
        const char* message = response.status == 404   ? "Not found."
                              : response.status == 413 ? "The request body is too large."
                              : response.status == 405 ? "Method not allowed."
                                                       : "Bad request.";
        http::sendError(response, response.status, message);
    });
    server_.set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                     std::exception_ptr failure) {
        std::string what = "unknown error";
        try {
            // Rethrowing is the way to reach what an exception_ptr holds. The detail goes to the
            // log alone, while the client gets a fixed text.
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        std::fprintf(stderr, "failure while answering %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     what.c_str());
        http::sendError(response, 500, "The service failed to answer. See its log.");
    });
    authApi_.install(server_);
    clipApi_.install(server_);
    explainApi_.install(server_);
    hudPage_.install(server_);
    katex_.install(server_);
}

int DevService::bind(int port) {
    // Port 0 lets the system choose a free port, and the call answers which one it was. The
    // loopback address keeps the service reachable from this machine only.
    if (port == 0) return server_.bind_to_any_port("127.0.0.1");
    return server_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool DevService::serve() { return server_.serve(); }

void DevService::stop() { server_.stop(); }

}  // namespace orbel::devservice
