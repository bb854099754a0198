#pragma once

#include "AccountStore.h"
#include "ClipLibrary.h"

#include <httplib.h>

namespace orbel::devservice {

// "/api/translate/clips": list (GET), save or update (POST), delete one or clear the unsaved (DELETE).
class ClipApi {
public:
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
