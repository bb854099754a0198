#pragma once

#include "AccountStore.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace orbel::devservice::clip_owners {

// Clip libraries are found by cookies alone, never by a bearer header: the session cookie set at sign-in names an
// account's library, else an anonymous library cookie names one that has no account.
std::optional<std::string> ofSession(AccountStore& accounts, const httplib::Request& request);
// The owner of the request's library; a request that names none gets a new anonymous library and its cookie.
std::string ofRequest(AccountStore& accounts, const httplib::Request& request, httplib::Response& response);

std::string ofAccount(int64_t accountId);
// A library that no account owns.
bool isAnonymous(const std::string& owner);

}  // namespace orbel::devservice::clip_owners
