#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace orbel::devservice::testing {

// Runs a script in the view's page, as the client runs its own, and answers its value as text: "error: …" when the
// script threw or the page gave no answer within `seconds`. Runs the main loop meanwhile.
std::string evaluateToText(WebKitWebView* view, const std::string& script, double seconds = 30);

}  // namespace orbel::devservice::testing
