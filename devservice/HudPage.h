#pragma once

#include "AccountStore.h"
#include "WeeklyAllowance.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace orbel::devservice {

// "/translate/hud": the explanation page hosted by the client's HUD panel, with its style sheet and script. The
// page learns the signed-in state from its session cookie, which the service reads when it serves the page.
class HudPage {
public:
    // With `modelName` the page asks for streamed answers; with `formulas` it sets them with KaTeX.
    HudPage(AccountStore& accounts, WeeklyAllowance& allowance, std::string videoEmbedOrigin,
            std::optional<std::string> modelName, bool formulas);

    void install(httplib::Server& server);

private:
    void page(const httplib::Request& request, httplib::Response& response);

    AccountStore& accounts_;
    WeeklyAllowance& allowance_;
    std::string videoEmbedOrigin_;
    std::optional<std::string> modelName_;
    bool formulas_;
};

}  // namespace orbel::devservice
