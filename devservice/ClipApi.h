#pragma once

#include "AccountStore.h"
#include "ClipLibrary.h"

#include <httplib.h>

namespace orbel::devservice {

// "/api/translate/clips": list (GET), save or update (POST), delete one or clear the unsaved (DELETE).
class ClipApi {
public:
    // A clip is a few short texts; anything larger is not one.
    static constexpr std::size_t kLargestClip = 16 * 1024;
    // A library without an account costs nothing to start, so each one is kept small.
    static constexpr std::size_t kMostAnonymousClips = 100;

    ClipApi(AccountStore& accounts, ClipLibrary& library);

    void install(httplib::Server& server);

private:
    void list(const httplib::Request& request, httplib::Response& response);
    void save(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);

    AccountStore& accounts_;
    ClipLibrary& library_;
};

}  // namespace orbel::devservice
