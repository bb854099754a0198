#pragma once

#include "AccountStore.h"
#include "WeeklyAllowance.h"

#include <httplib.h>

#include <string>

namespace orbel::devservice {

// "/translate/hud": the explanation page hosted by the client's HUD panel, with its style sheet and script. The
// page learns the signed-in state from its session cookie, which the service reads when it serves the page.
class HudPage {
public:
    HudPage(AccountStore& accounts, WeeklyAllowance& allowance, std::string videoEmbedOrigin);

    void install(httplib::Server& server);

private:
    void page(const httplib::Request& request, httplib::Response& response);

    AccountStore& accounts_;
    WeeklyAllowance& allowance_;
    std::string videoEmbedOrigin_;
};

}  // namespace orbel::devservice
