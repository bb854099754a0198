#pragma once

#include <string>

namespace orbel {

// The style sheet of the onboarding window's buttons and text fields, by style class: orbel-primary (the full-width
// gold buttons), orbel-continue (the small gold one), orbel-link (text only), orbel-close, orbel-field and
// orbel-code-field (the text fields).
std::string onboardingCss();

}  // namespace orbel
