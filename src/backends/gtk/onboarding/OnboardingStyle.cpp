/*
 * Assembles the style sheet as one string, with the palette colours converted to CSS text on the
 * way. It only returns the text; loading it is up to the caller. Where two rules weigh the same,
 * the later one wins, so the order of the appended lines is part of the result.
 */
#include "backends/gtk/onboarding/OnboardingStyle.h"

#include "onboarding/OnboardingViews.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orbel {

namespace {

std::string rgba(const Color& c) {
    // Channels are clamped and rounded to 0 to 255, so 0.97 becomes 247 and an out-of-range value
    // can't produce invalid CSS.
    auto channel = [](double v) { return std::to_string(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    // Opacity in thousandths, so that no locale turns its point into a comma.
    const long thousandths = std::lround(std::clamp(c.alpha, 0.0, 1.0) * 1000);
    // The remainder is padded to three digits: an opacity of 0.07 gives 70 and so "0.070", not
    // "0.70". Full opacity gives "1.000".
    const std::string alpha = std::to_string(thousandths / 1000) + "." +
                              std::string(3 - std::to_string(thousandths % 1000).size(), '0') +
                              std::to_string(thousandths % 1000);
    return "rgba(" + channel(c.red) + "," + channel(c.green) + "," + channel(c.blue) + "," + alpha + ")";
}

// Clears what a theme may put on buttons; a leftover background image would cover the gold colour.
// It opens each rule that uses it, so the declarations after it can override it.
constexpr const char* kPlainButton =
    "background-image:none;border:none;box-shadow:none;text-shadow:none;-gtk-icon-shadow:none;"
    "min-height:0;min-width:0;";

}  // namespace

std::string onboardingCss() {
    const std::string gold = rgba(kOnboardingGold);
    // Drawn inside the button: outside it, the box around the button would cut it off.
    const std::string focusRing = "outline:1px solid " + rgba(kWhite.withAlpha(0.6)) + ";outline-offset:-3px;";
    std::string css;
    css += "window.orbel-onboarding{background:none;}";
    css += ".orbel-primary{" + std::string(kPlainButton) + "background-color:" + gold +
           ";border-radius:10px;padding:11px 0;outline:none;}";
    css += ".orbel-primary image{color:black;}";
    css += ".orbel-primary:disabled{background-color:" + rgba(kOnboardingGold.withAlpha(0.42)) + ";}";
    css += ".orbel-primary:hover{background-color:" + rgba(Color{0.97, 0.82, 0.42}) + ";}";
    // The :focus selector is more specific than the bare class, so it overrides the outline:none
    // above.
    css += ".orbel-primary:focus{" + focusRing + "}";
    css += ".orbel-continue{" + std::string(kPlainButton) + "background-color:" + gold +
           ";border-radius:8px;padding:8px 18px;outline:none;}";
    css += ".orbel-continue:focus{" + focusRing + "}";
    css += ".orbel-link,.orbel-close{" + std::string(kPlainButton) + "background:none;padding:2px;outline:none;}";
    css += ".orbel-link:focus,.orbel-close:focus{" + focusRing + "}";
    // A theme may recolour the label of a disabled button; inheriting makes it follow the button
    // instead.
    css += ".orbel-link:disabled label{color:inherit;}";
    // A radius far beyond half the size is scaled down to fit, which gives fully rounded ends at
    // whatever size the button has.
    css += ".orbel-close{color:" + rgba(kWhite.withAlpha(0.5)) + ";border-radius:999px;}";
    css += ".orbel-close:hover{background-color:" + rgba(kWhite.withAlpha(0.1)) + ";}";
    css += ".orbel-field,.orbel-code-field{background-image:none;box-shadow:none;background-color:" +
           rgba(kWhite.withAlpha(0.07)) + ";border:1px solid " + rgba(kWhite.withAlpha(0.14)) +
           ";border-radius:10px;padding:11px 13px;color:white;caret-color:" + gold + ";outline:none;}";
    // Only the colour of the existing 1px border changes, so the field keeps its size when it
    // gains the focus.
    css += ".orbel-field:focus,.orbel-code-field:focus{border-color:" + rgba(kOnboardingGold.withAlpha(0.75)) + ";}";
    css += ".orbel-field{font-size:14px;font-weight:500;}";
    css += ".orbel-code-field{font-family:Monospace;font-size:20px;font-weight:600;}";
    css += ".orbel-field selection,.orbel-code-field selection{background-color:" +
           rgba(kOnboardingGold.withAlpha(0.35)) + ";}";
    return css;
}

}  // namespace orbel
