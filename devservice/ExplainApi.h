#pragma once

#include "AccountStore.h"
#include "ClipLibrary.h"
#include "Explainer.h"
#include "WeeklyAllowance.h"

#include <httplib.h>

namespace orbel::devservice {

// The HUD page's own endpoint, "/translate/api/explain": the signed-in owner of the page's session cookie sends
// the circled image and the question, and gets the explanation, the matched clips and the new allowance.
class ExplainApi {
public:
    static constexpr const char* kPath = "/translate/api/explain";

    ExplainApi(AccountStore& accounts, WeeklyAllowance& allowance, ClipLibrary& library, Explainer& explainer);

    void install(httplib::Server& server);

private:
    void explain(const httplib::Request& request, httplib::Response& response);

    AccountStore& accounts_;
    WeeklyAllowance& allowance_;
    ClipLibrary& library_;
    Explainer& explainer_;
};

}  // namespace orbel::devservice
