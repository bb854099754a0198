/*
 * Declares the HTTP layer for sign-in and the weekly allowance. Once constructed, install()
 * connects the private handlers to the server's routes; post() then chooses among four of them by
 * the action in the body.
 */
#pragma once

#include "AccountStore.h"
#include "MailCommand.h"
#include "WeeklyAllowance.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace orbel::devservice {

// "/api/translate/auth" (sign-in by code, account state, logout, onboarding) and "/api/translate/usage".
class AuthApi {
public:
    AuthApi(AccountStore& accounts, WeeklyAllowance& allowance, std::optional<MailCommand> mail);

    void install(httplib::Server& server);

private:
    void post(const httplib::Request& request, httplib::Response& response);
    void begin(const nlohmann::json& body, httplib::Response& response);
    void verify(const nlohmann::json& body, httplib::Response& response);
    void logout(const httplib::Request& request, httplib::Response& response);
    void completeOnboarding(const httplib::Request& request, httplib::Response& response);
    void accountState(const httplib::Request& request, httplib::Response& response);
    void usage(const httplib::Request& request, httplib::Response& response);

    // Held by reference, so the store and the allowance must outlive this object; the mail command
    // is its own copy.
    AccountStore& accounts_;
    WeeklyAllowance& allowance_;
    std::optional<MailCommand> mail_;
};

// Stands outside the class so that the allowance can be written in the same form elsewhere.
nlohmann::json weeklyJson(const WeeklyStatus& status);

}  // namespace orbel::devservice
