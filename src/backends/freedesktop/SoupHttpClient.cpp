/*
 * Sends HTTP requests through one libsoup session and handles cookies by hand. send() builds a
 * message and a heap-allocated Transfer; sent(), readChunk() and chunkRead() then carry it along
 * on the main loop until finish() reports and deletes it. Session holds the cookies: openFile()
 * has to run before claimFor(), attachCookies() writes the Cookie header before a request and
 * after a restart, and keepCookies() stores what comes back. A handler set up in the constructor
 * copies changes of the memory jar to the file. There is no locking, so calls belong on the thread
 * that runs the loop.
 */
#include "backends/freedesktop/SoupHttpClient.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// Cookies do not tell ports apart, but servers on one host are different services: each cookie is kept under a
// name that spells out its server's whole origin (scheme, host and port), and only that server gets it back.
constexpr const char* kOriginSuffix = ".orbel-origin";

std::string originKeyHost(GUri* uri) {
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    std::replace(host.begin(), host.end(), ':', '-');  // an IPv6 address
    const char* scheme = g_uri_get_scheme(uri);
    int port = g_uri_get_port(uri);
    if (port < 0) port = g_ascii_strcasecmp(scheme, "https") == 0 ? 443 : 80;
    return host + "." + std::to_string(port) + "." + scheme + kOriginSuffix;
}

// The address the cookie jar is asked about for a request to `uri`.
GUri* originKeyUri(GUri* uri) {
    // Scheme and path stay because the jar filters on them (Secure, Path). The port is left out,
    // as the host already holds it. The caller unrefs the result.
    return g_uri_build(G_URI_FLAGS_NONE, g_uri_get_scheme(uri), nullptr, originKeyHost(uri).c_str(), -1,
                       g_uri_get_path(uri), nullptr, nullptr);
}

}  // namespace

// The signal handlers reach this by bare pointer, so it must stay at one address while they are
// connected. Its GObjects are released by ~SoupHttpClient, in a set order; the destructor here
// frees just the cookies no server claimed.
struct SoupHttpClient::Session {
    SoupSession* soup = soup_session_new();
    // Not added to `soup` as a feature, so libsoup neither sends nor stores cookies by itself.
    SoupCookieJar* jar = soup_cookie_jar_new();  // the session's, in memory
    SoupCookieJar* file = nullptr;               // on disk: `jar` without the credentials, once opened
    std::string filePath;
    std::vector<std::string> credentialCookies;
    // Found in the file as older versions kept them, under the bare host; the first server of that host that is
    // asked takes them over.
    std::vector<SoupCookie*> unclaimed;

    ~Session() {
        for (SoupCookie* cookie : unclaimed) soup_cookie_free(cookie);
    }

    // Opened at the first use, so that a start that only answers --help or --version leaves no file behind.
    void openFile() {
        if (file) return;
        gchar* folder = g_path_get_dirname(filePath.c_str());
        g_mkdir_with_parents(folder, 0700);
        g_free(folder);
        file = soup_cookie_jar_db_new(filePath.c_str(), FALSE);
        // These are copies owned here: each branch below frees its cookie or hands it on, and
        // g_slist_free then releases the list alone.
        GSList* stored = soup_cookie_jar_all_cookies(file);
        loading = true;
        for (GSList* item = stored; item; item = item->next) {
            auto* cookie = static_cast<SoupCookie*>(item->data);
            if (isCredential(cookie)) {
                // Left by an older version that wrote everything.
                soup_cookie_jar_delete_cookie(file, cookie);
                soup_cookie_free(cookie);
            } else if (!g_str_has_suffix(soup_cookie_get_domain(cookie), kOriginSuffix)) {
                // Its row stays in the file until claimFor() finds a server, so a host not asked
                // in this run keeps its cookie for the next.
                unclaimed.push_back(cookie);
            } else {
                soup_cookie_jar_add_cookie(jar, cookie);
            }
        }
        loading = false;
        g_slist_free(stored);
    }
    // Set while openFile() fills `jar`, so that the change handler does not write back what was
    // just read.
    bool loading = false;

    bool isCredential(SoupCookie* cookie) const {
        return std::find(credentialCookies.begin(), credentialCookies.end(), soup_cookie_get_name(cookie)) !=
               credentialCookies.end();
    }

    // Moves matching cookies from the bare host to the origin of `uri`. The file row is deleted
    // first, since it is found by the old domain; adding the renamed cookie to `jar` then makes
    // the change handler write it under the new key. The jar owns it from there, so it has to
    // leave `unclaimed`, or ~Session() would free it again.
    void claimFor(GUri* uri) {
        const char* host = g_uri_get_host(uri);
        if (!host) return;
        std::erase_if(unclaimed, [&](SoupCookie* cookie) {
            if (!soup_cookie_domain_matches(cookie, host)) return false;
            soup_cookie_jar_delete_cookie(file, cookie);
            soup_cookie_set_domain(cookie, originKeyHost(uri).c_str());
            soup_cookie_jar_add_cookie(jar, cookie);
            return true;
        });
    }

    // The Cookie header for a request to `uri`, from its own server's cookies only.
    void attachCookies(SoupMessage* message) {
        GUri* uri = soup_message_get_uri(message);
        SoupMessageHeaders* headers = soup_message_get_request_headers(message);
        // After a redirect the message still carries the previous server's header. This also drops
        // a Cookie header among the caller's own, which send() adds earlier.
        soup_message_headers_remove(headers, "Cookie");
        claimFor(uri);
        GUri* key = originKeyUri(uri);
        if (gchar* cookies = soup_cookie_jar_get_cookies(jar, key, TRUE)) {
            soup_message_headers_append(headers, "Cookie", cookies);
            g_free(cookies);
        }
        g_uri_unref(key);
    }

    // What the answer sets, kept for its server; nothing from a third party that a redirect led to.
    void keepCookies(SoupMessage* message) {
        GUri* uri = soup_message_get_uri(message);
        GUri* firstParty = soup_message_get_first_party(message);
        // Hosts are compared without the port: after a redirect from port 8001 to 8002 of one
        // host, cookies are still kept, under the key of 8002.
        if (!firstParty || g_strcmp0(g_uri_get_host(uri), g_uri_get_host(firstParty)) != 0) return;
        const std::string keyHost = originKeyHost(uri);
        GSList* cookies = soup_cookies_from_response(message);
        for (GSList* item = cookies; item; item = item->next) {
            auto* cookie = static_cast<SoupCookie*>(item->data);
            // Overrides any Domain the server asked for, so even a cookie meant for a wider domain
            // goes back to this origin alone.
            soup_cookie_set_domain(cookie, keyHost.c_str());
            soup_cookie_jar_add_cookie(jar, cookie);
        }
        g_slist_free(cookies);
    }
};

namespace {

// An upper bound for one read. A 300 KiB body takes at least five reads, then an empty one that
// marks the end.
constexpr gsize kChunkSize = 64 * 1024;
constexpr const char* kTimedOut = "The request timed out.";

// One request in flight; it deletes itself when it has answered.
struct Transfer {
    Transfer(std::shared_ptr<bool> open, std::function<void(HttpResult)> done)
        : clientOpen(std::move(open)), completion(std::move(done)) {}

    std::shared_ptr<bool> clientOpen;
    std::function<void(HttpResult)> completion;
    SoupMessage* message = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    GInputStream* body = nullptr;
    std::string received;
    guint idleTimer = 0;
    guint idleMilliseconds = 0;
    bool timedOut = false;
    std::string earlyError;

    // The timer and the signal handlers hold `this`, so both must go here; the message may live on
    // if libsoup still has a reference.
    ~Transfer() {
        if (idleTimer) g_source_remove(idleTimer);
        if (body) g_object_unref(body);
        if (message) {
            g_signal_handlers_disconnect_by_data(message, this);
            g_object_unref(message);
        }
        g_object_unref(cancellable);
    }

    // The transfer is gone on return, so callers must not touch it afterwards.
    void finish(HttpResult result) {
        if (*clientOpen && completion) completion(std::move(result));
        delete this;
    }

    // A time-out arrives here as a cancellation error, and `timedOut` swaps in the plain wording.
    // The text is copied; the caller still frees `error`.
    void fail(const GError* error) {
        finish(TransportError{timedOut ? kTimedOut : error ? error->message : "The transfer failed."});
    }

    // Any progress starts the idle time-out afresh.
    void progressed() {
        if (idleTimer) g_source_remove(idleTimer);
        idleTimer = g_timeout_add(
            idleMilliseconds,
            +[](gpointer data) {
                auto* transfer = static_cast<Transfer*>(data);
                // The source ends with this call, so its id is cleared; otherwise progressed() or
                // the destructor would remove an id that no longer exists.
                transfer->idleTimer = 0;
                transfer->timedOut = true;
                // This does not answer by itself: the pending send or read ends with an error, and
                // its callback calls fail().
                g_cancellable_cancel(transfer->cancellable);
                return G_SOURCE_REMOVE;
            },
            this);
    }
};

HttpHeaders responseHeaders(SoupMessage* message) {
    HttpHeaders headers;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) headers.emplace_back(name, value);
    return headers;
}

void readChunk(Transfer* transfer);

// Takes one chunk and asks for the next, so one read is pending at a time. An error discards what
// had arrived. An empty chunk ends the body, and whatever the HTTP status, 401 included, the
// result is then an HttpResponse.
void chunkRead(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
    if (!chunk) {
        transfer->fail(error);
        g_error_free(error);
        return;
    }
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    transfer->received.append(bytes ? bytes : "", size);
    g_bytes_unref(chunk);
    if (size == 0) {
        SoupMessage* message = transfer->message;
        transfer->finish(HttpResponse{static_cast<int>(soup_message_get_status(message)), responseHeaders(message),
                                      std::move(transfer->received)});
        return;
    }
    transfer->progressed();
    readChunk(transfer);
}

void readChunk(Transfer* transfer) {
    g_input_stream_read_bytes_async(transfer->body, kChunkSize, G_PRIORITY_DEFAULT, transfer->cancellable, chunkRead,
                                    transfer);
}

void sent(GObject* session, GAsyncResult* result, gpointer data) {
    auto* transfer = static_cast<Transfer*>(data);
    GError* error = nullptr;
    transfer->body = soup_session_send_finish(SOUP_SESSION(session), result, &error);
    if (!transfer->body) {
        transfer->fail(error);
        g_error_free(error);
        return;
    }
    transfer->progressed();
    readChunk(transfer);
}

// Connected swapped, so the transfer comes first and the differing extra arguments of the signals
// are ignored.
void onProgress(Transfer* transfer) { transfer->progressed(); }

// Runs for a redirect's own answer too, so a cookie set there is in the jar before onRestarted()
// builds the next header.
void onGotHeaders(SoupMessage* message, gpointer session) {
    static_cast<SoupHttpClient::Session*>(session)->keepCookies(message);
}

// A redirect goes on with the cookies of the server it leads to.
void onRestarted(SoupMessage* message, gpointer session) {
    static_cast<SoupHttpClient::Session*>(session)->attachCookies(message);
}

}  // namespace

SoupHttpClient::SoupHttpClient(std::string cookieJarPath, std::vector<std::string> credentialCookies)
    : session_(std::make_unique<Session>()) {
    session_->credentialCookies = std::move(credentialCookies);
    // Time-outs are kept per request, above.
    soup_session_set_timeout(session_->soup, 0);
    soup_session_set_idle_timeout(session_->soup, 0);
    Session& s = *session_;
    s.filePath = std::move(cookieJarPath);
    // The file follows every change of the session's jar, except for credentials.
    auto mirror = +[](SoupCookieJar*, SoupCookie* old, SoupCookie* changed, gpointer data) {
        const auto& session = *static_cast<const Session*>(data);
        if (session.loading || !session.file) return;
        // `changed` is null for a removal. It belongs to the session's jar, while adding hands
        // ownership to the file's jar, hence the copy.
        if (changed) {
            if (!session.isCredential(changed)) soup_cookie_jar_add_cookie(session.file, soup_cookie_copy(changed));
        } else if (old && !session.isCredential(old)) {
            soup_cookie_jar_delete_cookie(session.file, old);
        }
    };
    g_signal_connect(s.jar, "changed", G_CALLBACK(mirror), &s);
}

// `*open_` turns false before the abort, so transfers that end because of it skip their
// completions. They are not deleted here: their callbacks still come from the main loop and do
// that. The change handler is disconnected while the session it points to still exists.
SoupHttpClient::~SoupHttpClient() {
    *open_ = false;
    Session& s = *session_;
    soup_session_abort(s.soup);
    g_object_unref(s.soup);
    g_signal_handlers_disconnect_by_data(s.jar, &s);
    g_object_unref(s.jar);
    if (s.file) g_object_unref(s.file);
}

std::string SoupHttpClient::defaultCookieJarPath() {
    gchar* path = g_build_filename(g_get_user_data_dir(), "orbel", "cookies.sqlite", nullptr);
    std::string out = path;
    g_free(path);
    return out;
}

void SoupHttpClient::send(HttpRequest request, std::function<void(HttpResult)> completion) {
    session_->openFile();
    auto* transfer = new Transfer(open_, std::move(completion));
    // At least 1 ms, rounded up, and capped at what a guint holds: 0.3 s gives 300, 0.0015 s gives
    // 2, zero or less gives 1.
    const double milliseconds = std::max(request.timeoutSeconds, 0.001) * 1000;
    transfer->idleMilliseconds = static_cast<guint>(std::min(std::ceil(milliseconds), double(G_MAXUINT)));

    GError* error = nullptr;
    GUri* uri = g_uri_parse(request.url.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), &error);
    if (uri) transfer->message = soup_message_new_from_uri(request.method.c_str(), uri);
    if (!transfer->message) {
        // `error` is null if the address parsed but no message came of it, hence the second text.
        transfer->earlyError = error ? error->message : "The address is not a valid URL.";
        if (error) g_error_free(error);
        if (uri) g_uri_unref(uri);
        // Answered on a later turn of the loop, as every other result is.
        g_idle_add_once(
            +[](gpointer data) {
                auto* failed = static_cast<Transfer*>(data);
                failed->finish(TransportError{failed->earlyError});
            },
            transfer);
        return;
    }
    soup_message_set_first_party(transfer->message, uri);
    soup_message_set_site_for_cookies(transfer->message, uri);
    g_uri_unref(uri);

    if (request.body) {
        GBytes* body = g_bytes_new(request.body->data(), request.body->size());
        // The null content type leaves that header to request.headers. A body that is present but
        // empty is set as well.
        soup_message_set_request_body_from_bytes(transfer->message, nullptr, body);
        g_bytes_unref(body);
    }
    SoupMessageHeaders* headers = soup_message_get_request_headers(transfer->message);
    for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());

    for (const char* signal : {"network-event", "wrote-headers", "wrote-body-data", "got-headers"}) {
        g_signal_connect_swapped(transfer->message, signal, G_CALLBACK(onProgress), transfer);
    }
    // The first request is no restart, so it gets its cookies here, after the caller's headers.
    session_->attachCookies(transfer->message);
    g_signal_connect(transfer->message, "got-headers", G_CALLBACK(onGotHeaders), session_.get());
    g_signal_connect(transfer->message, "restarted", G_CALLBACK(onRestarted), session_.get());
    // Starts the clock before the send, so that a connection that never comes about times out too.
    transfer->progressed();
    soup_session_send_async(session_->soup, transfer->message, G_PRIORITY_DEFAULT, transfer->cancellable, sent,
                            transfer);
}

void SoupHttpClient::setSessionCookie(const std::string& url, const std::string& name,
                                      std::optional<std::string> value) {
    session_->openFile();
    GUri* uri = g_uri_parse(url.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr);
    if (!uri) return;
    const char* host = g_uri_get_host(uri);
    if (host && *host) {
        SoupCookieJar* jar = session_->jar;
        // Before the lookup, so that a cookie still kept under the bare host is found and replaced
        // as well.
        session_->claimFor(uri);
        GUri* key = originKeyUri(uri);
        GSList* sent = soup_cookie_jar_get_cookie_list(jar, key, TRUE);
        g_uri_unref(key);
        for (GSList* item = sent; item; item = item->next) {
            auto* cookie = static_cast<SoupCookie*>(item->data);
            // The jar tells cookies apart by path too, so without this a namesake with another
            // path could be sent beside the new one.
            if (name == soup_cookie_get_name(cookie)) soup_cookie_jar_delete_cookie(jar, cookie);
        }
        g_slist_free_full(sent, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (value) {
            // Without an expiry: a cookie for this run only, whatever its name.
            SoupCookie* cookie = soup_cookie_new(name.c_str(), value->c_str(), originKeyHost(uri).c_str(), "/", -1);
            soup_cookie_set_http_only(cookie, TRUE);
            soup_cookie_set_secure(cookie, g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0);
            soup_cookie_jar_add_cookie(jar, cookie);
        }
    }
    g_uri_unref(uri);
}

}  // namespace orbel
