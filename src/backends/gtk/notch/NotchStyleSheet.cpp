/*
 * Produces the island's CSS as one string. The sheet is written with short tokens for gold, and
 * notchStyleSheet() replaces them with rgba() colours made from the palette, so the shade is
 * defined in one place. Tokens with an opacity are resolved first and plain ones last, an order
 * the result depends on. The selectors match the style classes that the views give their widgets,
 * so a class renamed on one side has to be renamed on the other too.
 */
#include "backends/gtk/notch/NotchStyleSheet.h"

#include "notch/NotchPalette.h"

#include <cmath>
#include <cstdio>
#include <regex>

namespace orbel {

namespace {

// Writes a colour in CSS form, with channels as whole numbers up to 255: a channel of 0.5 gives
// 127.5 and is rounded to 128. The opacity comes from the second argument, and the colour's own
// alpha is ignored. Channels are not clamped here, so they have to lie within 0…1 already.
std::string rgba(Color c, double alpha) {
    char text[64];
    // std::lround returns a long, hence %ld. With channels in range the longest result has 23
    // characters, well below the buffer's 64, and snprintf would cut a longer one off instead of
    // writing past the end.
    std::snprintf(text, sizeof text, "rgba(%ld,%ld,%ld,%.3f)", std::lround(c.red * 255), std::lround(c.green * 255),
                  std::lround(c.blue * 255), alpha);
    return text;
}

}  // namespace

// The order of the rules matters, since among selectors of equal weight the later one wins. The
// general rules, white text for everything and the bare .notch-button, therefore come before the
// particular ones that override them. The code field carries both .notch-field and
// .notch-code-field and gets its padding and border from the latter because it stands below. In
// the same way a clip row that is both saved and hovered shows the hover tile, GOLD28, and not
// GOLD20.
std::string notchStyleSheet() {
    // GOLD, GOLDn (gold at opacity 0.n…), ORANGE stand for the palette's colours below.
    std::string css = R"css(
.orbel-notch { background: transparent; }
.orbel-notch * { font-family: sans-serif; color: white; text-shadow: none; -gtk-icon-shadow: none; }
.notch-button { background: none; border: none; box-shadow: none; padding: 0; margin: 0; min-height: 0;
  min-width: 0; outline: none; -gtk-outline-radius: 0; border-radius: 0;
  transition: background-color 140ms ease-out, border-color 140ms ease-out; }
.notch-search-entry { background: none; border: none; box-shadow: none; min-height: 0; padding: 0;
  caret-color: GOLD; }
.orbel-notch entry placeholder, .orbel-notch entry .placeholder { color: rgba(255,255,255,0.35); }
.orbel-notch tooltip, .orbel-notch tooltip * { color: white; }

.notch-pill { border-radius: 0 0 15px 15px; }
.notch-pill-count-text { color: GOLD; font-size: 9.5px; font-weight: 700; font-family: monospace; }
.notch-gold { color: GOLD; }

.notch-title { font-size: 13.5px; font-weight: 600; }
.notch-status-pill { background-color: rgba(255,255,255,0.07); border-radius: 999px; padding: 3px 7px; }
.notch-status-text { font-size: 10px; font-weight: 600; font-family: monospace; color: rgb(140,235,173); }
.notch-status-text.notch-paused { color: rgb(142,142,147); }
.notch-profile-button { padding: 4.5px 9.5px; border-radius: 999px; background-color: rgba(255,255,255,0.09);
  border: 0.75px solid rgba(255,255,255,0.12); }
.notch-profile-button * { color: rgba(255,255,255,0.9); font-size: 10.5px; font-weight: 600; }
.notch-profile-button.notch-accented { background-color: GOLD; border-color: GOLD; }
.notch-profile-button.notch-accented * { color: black; }
.notch-circle-button { min-width: 24px; min-height: 24px; border-radius: 999px;
  background-color: rgba(255,255,255,0.09); }
.notch-circle-button * { color: rgba(255,255,255,0.7); }

.notch-hint-chip { padding: 5.5px 6px; border-radius: 9px; background-color: rgba(255,255,255,0.055);
  border: 0.75px solid rgba(255,255,255,0.085); }
.notch-key-cap { font-size: 10px; font-weight: 700; font-family: monospace; color: GOLD; padding: 2px 5px;
  border-radius: 5px; background-color: GOLD14; }
.notch-hint-label { font-size: 10.5px; font-weight: 500; color: rgba(255,255,255,0.84); }

.notch-library-card { padding: 11px; border-radius: 15px; background-color: rgba(255,255,255,0.038);
  border: 0.75px solid rgba(255,255,255,0.085); }
.notch-segment-track { padding: 2.5px; border-radius: 999px; background-color: rgba(255,255,255,0.065);
  border: 0.75px solid rgba(255,255,255,0.08); }
.notch-tab { padding: 4.5px 10px; border-radius: 999px; }
.notch-tab * { color: rgba(255,255,255,0.74); }
.notch-tab.selected * { color: black; }
.notch-tab-name { font-size: 10.5px; font-weight: 600; }
.notch-tab-count { font-size: 9.5px; font-weight: 700; font-family: monospace; opacity: 0.8; }
.notch-clear-recent { padding: 3px 7px; }
.notch-clear-recent-text { font-size: 10px; font-weight: 500; color: rgba(255,255,255,0.5); }
.notch-search { padding: 6px 9px; border-radius: 9px; background-color: rgba(255,255,255,0.055);
  border: 0.75px solid rgba(255,255,255,0.09); }
.notch-search-symbol { color: rgba(255,255,255,0.42); }
.notch-search-entry { font-size: 11.5px; }
.notch-search-clear-symbol { color: rgba(255,255,255,0.45); }
.notch-empty-text { font-size: 11.5px; color: rgba(255,255,255,0.52); padding: 10px 0; }

.notch-clip-row { padding: 6.5px 9px; border-radius: 11px; background-color: rgba(255,255,255,0.05);
  border: 0.75px solid rgba(255,255,255,0.06); transition: all 140ms ease-out; }
.notch-clip-row.hovered { background-color: rgba(255,255,255,0.095); border-color: GOLD32; }
.notch-play-tile { border-radius: 8px; background-color: GOLD13; transition: all 140ms ease-out; }
.notch-clip-row.saved .notch-play-tile { background-color: GOLD20; }
.notch-clip-row.hovered .notch-play-tile { background-color: GOLD28; }
.notch-play-symbol { color: GOLD; transition: -gtk-icon-transform 140ms ease-out; }
.notch-clip-row.hovered .notch-play-symbol { -gtk-icon-transform: scale(1.12); }
.notch-row-title { font-size: 11.5px; font-weight: 600; color: rgba(255,255,255,0.95); }
.notch-row-concept { font-size: 10px; font-weight: 500; color: GOLD92; }
.notch-row-channel { font-size: 10px; font-weight: 500; color: rgba(255,255,255,0.46); }
.notch-row-range { font-size: 9.5px; font-weight: 600; font-family: monospace; color: rgba(255,255,255,0.84);
  padding: 3.5px 7px; border-radius: 999px; background-color: rgba(255,255,255,0.1); }
.notch-row-star { min-width: 24px; min-height: 24px; border-radius: 999px; }
.notch-star-symbol { color: rgba(255,255,255,0.36); }
.notch-clip-row.hovered .notch-star-symbol { color: rgba(255,255,255,0.65); }
.notch-clip-row.saved .notch-row-star { background-color: GOLD14; }
.notch-clip-row.saved .notch-star-symbol { color: GOLD; }
.notch-row-remove { min-width: 20px; min-height: 24px; }
.notch-remove-symbol { color: rgba(255,255,255,0.22); }
.notch-clip-row.hovered .notch-remove-symbol { color: rgba(255,255,255,0.55); }

.notch-usage-meter { padding: 0 2px; }
.notch-usage-title { font-size: 10.5px; font-weight: 600; color: rgba(255,255,255,0.66); }
.notch-usage-text { font-size: 10.5px; font-weight: 600; font-family: monospace; color: GOLD; }

.notch-footer-pill { padding: 6px 10.5px; border-radius: 999px; background-color: rgba(255,255,255,0.085);
  border: 0.75px solid rgba(255,255,255,0.08); }
.notch-footer-pill:hover { background-color: rgba(255,255,255,0.16); border-color: rgba(255,255,255,0.2); }
.notch-footer-pill * { color: rgba(255,255,255,0.92); }
.notch-footer-pill .notch-button-text { font-size: 11px; font-weight: 600; }
.notch-permission-text { font-size: 10px; font-weight: 600; color: rgba(255,255,255,0.68); }
.notch-server-button * { color: rgba(255,255,255,0.62); }
.notch-quit-text { font-size: 11px; font-weight: 500; color: rgba(255,255,255,0.62); }

.notch-player-library { padding: 5.5px 10px; border-radius: 999px; background-color: rgba(255,255,255,0.09);
  border: 0.75px solid rgba(255,255,255,0.08); }
.notch-player-library:hover, .notch-player-replay:hover { background-color: rgba(255,255,255,0.16); }
.notch-player-library * { color: rgba(255,255,255,0.92); font-size: 11px; }
.notch-player-position { font-size: 10px; font-weight: 600; font-family: monospace;
  color: rgba(255,255,255,0.72); padding: 0 4px; }
.notch-player-replay { padding: 5.5px 10px; border-radius: 999px; background-color: rgba(255,255,255,0.08);
  border: 0.75px solid rgba(255,255,255,0.08); }
.notch-player-replay * { font-size: 11px; color: rgba(255,255,255,0.92); }
.notch-player-save { padding: 5.5px 11px; border-radius: 999px; background-color: GOLD16;
  border: 0.75px solid GOLD45; }
.notch-player-save * { color: GOLD; font-size: 11px; font-weight: 600; }
.notch-player-save.saved { background-color: GOLD; }
.notch-player-save.saved * { color: black; }
.notch-player-caption { padding: 0 2px; }
.notch-caption-concept { font-size: 10.5px; font-weight: 600; color: GOLD; }
.notch-caption-dot { color: rgba(255,255,255,0.35); }
.notch-caption-title { font-size: 11px; font-weight: 500; color: rgba(255,255,255,0.86); }
.notch-player-unreachable { font-size: 11.5px; font-weight: 500; color: rgba(255,255,255,0.78); padding: 0 28px; }

.notch-card { border-radius: 13px; background-color: rgba(255,255,255,0.055);
  border: 0.75px solid rgba(255,255,255,0.09); padding: 11px; }
.notch-brand-tile { border-radius: 11px; background-color: rgb(15,26,46); }
.notch-account-email { font-size: 13.5px; font-weight: 600; }
.notch-refresh { min-width: 26px; min-height: 26px; border-radius: 999px; background-color: rgba(255,255,255,0.08); }
.notch-refresh * { color: rgba(255,255,255,0.78); }
.notch-sign-out { padding: 5px 10px; border-radius: 999px; background-color: rgba(255,255,255,0.08); }
.notch-sign-out-text { font-size: 11px; font-weight: 500; color: rgba(255,255,255,0.72); }
.notch-usage-card { padding: 10px 12px; border-radius: 12px; background-color: rgba(255,255,255,0.045); }
.notch-usage-card-title { font-size: 11.5px; font-weight: 500; color: rgba(255,255,255,0.72); }
.notch-usage-card-text { font-size: 10.5px; font-weight: 600; font-family: monospace;
  color: rgba(255,255,255,0.86); }
.notch-sign-in-title { font-size: 13.5px; font-weight: 600; }
.notch-sign-in-subtitle { font-size: 11px; color: rgba(255,255,255,0.6); }
.notch-field { box-shadow: none; min-height: 0; caret-color: GOLD; padding: 8px 11px; border-radius: 10px; background-color: rgba(255,255,255,0.08);
  border: 0.8px solid rgba(255,255,255,0.15); font-size: 12.5px; font-weight: 500; }
.notch-code-field { padding: 7.5px 11px; border: 0.9px solid GOLD45; font-size: 15px; font-weight: 600;
  font-family: monospace; }
.notch-gold-action { padding: 8.5px 14px; border-radius: 10px; background-color: GOLD; }
.notch-gold-action:disabled { opacity: 0.5; }
.notch-gold-action * { color: black; font-size: 12px; font-weight: 600; }
.notch-back-text { font-size: 11.5px; font-weight: 500; color: rgba(255,255,255,0.65); }
.notch-dev-code { font-size: 11px; font-weight: 600; font-family: monospace; color: GOLD; }
.notch-profile-message { font-size: 11px; font-weight: 500; }
)css";
    // The search for tokens is case-sensitive, so class names such as .notch-gold-action are left
    // untouched.
    const Color gold = NotchPalette::kGold;
    // Marks the tokens that carry an opacity: GOLD14 becomes GOLDALPHA_14, while GOLD followed by
    // a semicolon stays as it is. Exactly two digits are read. GOLD100 would be taken as GOLD10
    // with a stray 0 behind it, and GOLD5 as plain gold with a stray 5, so a new token needs two
    // digits, as in GOLD05.
    css = std::regex_replace(css, std::regex("GOLD([0-9]{2})"), "GOLDALPHA_$1");
    // The result grows in a string of its own, because the matches and the search position point
    // into css, which must stay unchanged during the loop.
    std::string out;
    std::smatch match;
    const std::regex alpha("GOLDALPHA_([0-9]{2})");
    // Taken only now, since the assignment to css above would have invalidated an earlier
    // iterator.
    auto begin = css.cbegin();
    // Each replacement depends on the digits found, which a fixed replacement text cannot express,
    // so the matches are walked one by one. Every round copies the text before the match, adds the
    // colour and continues behind the match.
    while (std::regex_search(begin, css.cend(), match, alpha)) {
        out.append(begin, match[0].first);
        // The two digits are hundredths: for GOLDALPHA_14 the group holds 14, and 14 / 100.0 gives
        // an opacity of 0.14. Dividing by a whole 100 would give 0 for every token. A leading zero
        // does no harm, as 05 is read as 5 and gives 0.05.
        out += rgba(gold, std::stoi(match[1]) / 100.0);
        // Moves past the whole token, so each round starts further on and the loop comes to an
        // end.
        begin = match[0].second;
    }
    // Adds what follows the last match. With no match at all this copies the whole sheet.
    out.append(begin, css.cend());
    // What is left of GOLD now stands for the opaque colour. Doing this first would break the
    // tokens with digits: the GOLD in GOLD14 would be replaced too, leaving a finished colour
    // followed by 14. The replacement is itself a format string in which $ has a meaning, but the
    // text from rgba() contains none.
    return std::regex_replace(out, std::regex("GOLD"), rgba(gold, 1));
}

}  // namespace orbel
