/*
 * Turns the ask panel's view into one GTK style sheet string. Small helpers format single values
 * and whole button rules, and askPanelCss strings them together, from the container inwards to the
 * pills. Rules select widgets by name, so a name changed here must change in GtkAskPanelWindow.cpp
 * too, where the sheet is loaded.
 */
#include "backends/gtk/ask/AskPanelStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orbel {

namespace {

// Locale-independent numbers: a style sheet never takes a decimal comma.
std::string number(double value) {
    char text[32];
    // Rounding to three decimals hides binary noise: 0.1 + 0.2 comes out as 0.3. Should the text
    // not fit, a plain 0 keeps the declaration well formed.
    auto [end, error] = std::to_chars(text, text + sizeof text, std::round(value * 1000) / 1000);
    return error == std::errc() ? std::string(text, end) : "0";
}

std::string px(double value) { return number(value) + "px"; }

std::string rgba(const Color& c) {
    // 0.5 gives 127.5, rounded to 128; values outside 0 to 1 are clamped first. Alpha stays a
    // fraction.
    auto channel = [](double v) { return number(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return "rgba(" + channel(c.red) + "," + channel(c.green) + "," + channel(c.blue) + "," + number(c.alpha) + ")";
}

std::string font(double size, int weight) {
    return "font-size:" + px(size) + ";font-weight:" + std::to_string(weight) + ";";
}

// A button reached with the keyboard shows it with a ring in the accent colour.
std::string focusRing(const AskPanelView& v) { return "0 0 0 2px " + rgba(v.insertionPointColor); }

// Buttons lose the theme's gradients, borders, shadows and minimum sizes.
constexpr const char* kPlainButton =
    "background-image:none;border:none;box-shadow:none;text-shadow:none;-gtk-icon-shadow:none;outline:none;"
    "min-height:0;min-width:0;";

// The label has a colour rule of its own, as a theme may colour label nodes directly. Hover adds
// 0.08 to the background's alpha, stopping at 1: 0.1 becomes 0.18, 0.95 becomes 1. Hover and focus
// set different properties, so a pill can show both at once.
std::string pill(const char* name, const Color& background, const Color& title, const AskPanelView& v) {
    const std::string selector = std::string("#") + name;
    return selector + "{" + kPlainButton + "background-color:" + rgba(background) + ";color:" + rgba(title) +
           ";border-radius:" + px(v.pillCornerRadius) + ";padding:0 10px;" + font(v.pillFontSize, v.pillFontWeight) +
           "}" + selector + " label{color:" + rgba(title) + ";}" + selector +
           ":hover{background-color:" + rgba(background.withAlpha(std::min(1.0, background.alpha + 0.08))) + ";}" +
           selector + ":focus{box-shadow:" + focusRing(v) + ";}";
}

}  // namespace

std::string askPanelCss(const AskPanelView& v) {
    // CSS padding sits inside the border, so insets are measured from the outer edge less the border.
    std::string css;
    // An inset of 10 with a border of 1 leaves a padding of 9.
    css += "#orbel-ask-container{background-color:" + rgba(v.background) + ";border-radius:" + px(v.cornerRadius) +
           ";border:" + px(v.borderWidth) + " solid " + rgba(v.border) + ";padding:" + px(v.inset - v.borderWidth) +
           ";}";
    // The 1 taken off each side is the 1px border written here, so change them together. The first
    // inset is the right one, the second the left.
    css += "#orbel-ask-input-row{background-color:" + rgba(v.inputRowBackground) +
           ";border-radius:" + px(v.inputRowCornerRadius) + ";border:1px solid " + rgba(v.inputRowBorder) +
           ";padding:0 " + px(v.sendTrailing - 1) + " 0 " + px(v.fieldLeading - 1) + ";}";
    css += "#orbel-ask-field{background:none;border:none;box-shadow:none;outline:none;padding:0;min-height:0;color:" +
           rgba(v.textColor) + ";caret-color:" + rgba(v.insertionPointColor) + ";" + font(v.fontSize, v.fontWeight) +
           "}";
    css += "#orbel-ask-field selection{background-color:" + rgba(v.insertionPointColor.withAlpha(0.35)) + ";}";
    css += "#orbel-ask-send{" + std::string(kPlainButton) + "background-color:" + rgba(v.sendBackground) +
           ";color:" + rgba(v.sendTitleColor) + ";border-radius:" + px(v.sendCornerRadius) + ";padding:0;" +
           font(v.fontSize, v.sendFontWeight) + "}#orbel-ask-send label{color:" + rgba(v.sendTitleColor) + ";}" +
           "#orbel-ask-send:focus{box-shadow:" + focusRing(v) + ";}";
    // Names match whole, so the rules for orbel-ask-pill leave the primary pill alone.
    css += pill("orbel-ask-pill-primary", v.primaryPillBackground, v.primaryPillTitle, v);
    css += pill("orbel-ask-pill", v.secondaryPillBackground, v.secondaryPillTitle, v);
    return css;
}

}  // namespace orbel
