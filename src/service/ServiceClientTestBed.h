#pragma once

// Shared by tests: the service client as the application assembles it for the default server, over whichever
// store, HTTP client and main loop the test gives it.
#include "service/AccountApi.h"
#include "service/SignInFlow.h"

#include <string>

namespace orbel {

struct ServiceClientTestBed {
    ServiceClientTestBed(SecureStore& store, HttpClient& http, const Codecs& codecs, MainLoop& mainLoop,
                         const UnicodeText& unicode)
        : tokens(store, [] { return std::string(ORBEL_DEFAULT_SERVER_URL); }),
          transport(http, codecs, tokens),
          api(transport),
          signIn(api, tokens, mainLoop, unicode) {}

    SessionTokenStore tokens;
    ServiceTransport transport;
    AccountApi api;
    SignInFlow signIn;
};

}  // namespace orbel
