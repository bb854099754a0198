/*
 * Pins the whole text, the button order and the missing text field of the alert built for a failed
 * capture, using a real capture error and the simulated desktop's terms.
 */
#include "app/ScreenRecordingAlert.h"

#include "capture/ScreenCaptureError.h"
#include "backends/sim/SimPlatformTerms.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

TEST(ScreenRecordingAlert, CarriesTheInstructionsTheButtonsAndTheCaptureErrorLast) {
    const auto error = ScreenCaptureError::captureFailed("Circled area outside display bounds");
    // The reason given to captureFailed comes back in parentheses after "Details:", so a change to
    // the error's own wording also breaks the text expected here.
    const AlertRequest alert = ScreenRecordingAlert::request(error.description(), SimPlatformTerms{});
    EXPECT_EQ(alert.messageText, "Enable Screen Recording (separate from Accessibility)");
    EXPECT_EQ(alert.informativeText,
              "Hold-\u2325 circling works (Accessibility is ON!), but macOS also requires Screen & System Audio "
              "Recording to read the circled area.\n\n"
              "1. Click \"Open System Settings\" \u2192 turn ON \"Orbel Zizeriv\" under Screen & System Audio "
              "Recording.\n"
              "2. Click \"Relaunch App\" (macOS only activates Screen Recording after restart).\n\n"
              "Details: Screen capture failed (Circled area outside display bounds). Enable Screen Recording for "
              "Orbel Zizeriv in System Settings.");
    // An assertion rather than an expectation: with fewer buttons the test stops here instead of
    // indexing past the end of the list.
    ASSERT_EQ(alert.buttons.size(), 3u);
    EXPECT_EQ(alert.buttons[ScreenRecordingAlert::kOpenSystemSettings], "Open System Settings");
    EXPECT_EQ(alert.buttons[ScreenRecordingAlert::kRelaunchApp], "Relaunch App");
    EXPECT_EQ(alert.buttons[ScreenRecordingAlert::kCancel], "Cancel");
    EXPECT_FALSE(alert.textField);
}

}  // namespace
}  // namespace orbel
