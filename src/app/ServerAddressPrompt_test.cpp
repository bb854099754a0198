/*
 * Drives the address prompt, the settings behind it and the application action that opens it, all
 * on a simulated platform. A test queues the user's answer first, because the prompt is modal and
 * takes it while it runs, then compares the recorded alerts with what the store holds. The
 * Settings tests at the end use a bare simulated store, and the last test goes through the
 * application delegate.
 */
#include "app/ServerAddressPrompt.h"

#include "app/AppDelegate.h"
#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

constexpr const char* kStored = "https://stored.example";

class ServerAddressPromptTest : public ::testing::Test {
protected:
    // Starting from a stored address that differs from the built-in default lets a test tell
    // "unchanged" from "fell back to the default".
    void SetUp() override { sim.defaults.setString(Settings::kServerBaseURLKey, kStored); }

    // The prompt can be a temporary because the address lives in the store and the shown alerts in
    // the simulation.
    std::optional<std::string> answer(int button, std::string field) {
        sim.alerts.answers.push_back({button, std::move(field)});
        return ServerAddressPrompt(sim.alerts, settings).run();
    }

    // Must be declared before settings, which binds to sim.defaults and is initialised in
    // declaration order.
    SimPlatform sim;
    Settings settings{sim.defaults};
};

TEST_F(ServerAddressPromptTest, AsksWithTheTextsTheCurrentAddressAndSaveFirst) {
    // Button 1 is Cancel, so nothing is stored and the recorded request is all that matters.
    answer(1, "");
    ASSERT_EQ(sim.alerts.shown.size(), 1u);
    const AlertRequest& shown = sim.alerts.shown.front();
    EXPECT_EQ(shown.messageText, "Orbel Server URL");
    EXPECT_EQ(shown.informativeText, ServerAddressPrompt::informativeText(ORBEL_PRODUCTION_SERVER_URL));
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Save", "Cancel"}));
    ASSERT_TRUE(shown.textField);
    EXPECT_EQ(shown.textField->value, kStored);
    EXPECT_EQ(shown.textField->width, 320);
    EXPECT_EQ(shown.textField->height, 24);
}

// No production service is named unless the build sets one: a placeholder address would send the user nowhere.
TEST_F(ServerAddressPromptTest, NamesTheProductionServiceOnlyWhenTheBuildSetsOne) {
    EXPECT_EQ(ServerAddressPrompt::informativeText("https://zizeriv.example.org"),
              std::string("Use ") + ORBEL_DEFAULT_SERVER_URL +
                  " for local dev or https://zizeriv.example.org for production.");
    EXPECT_EQ(ServerAddressPrompt::informativeText(""),
              std::string("Use ") + ORBEL_DEFAULT_SERVER_URL +
                  " for local dev or your Orbel server's https:// address for production.");
}

TEST_F(ServerAddressPromptTest, StoresTrimmedHttpAddressesAndSilentlyRefusesTheRest) {
    struct Case {
        int button;
        std::string entry;
        std::optional<std::string> stored;  // none: the previous address stays
    };
    const Case cases[] = {
        {0, "  https://orbel.example/ \n", "https://orbel.example/"},
        {0, "\t\r\nhttp://127.0.0.1:4000", "http://127.0.0.1:4000"},
        {0, "\xc2\xa0http://10.0.0.2:3003\xe2\x80\xa8", "http://10.0.0.2:3003"},
        {0, "http://host with space", "http://host with space"},
        {0, "orbel.example", std::nullopt},
        {0, "HTTPS://orbel.example", std::nullopt},
        {0, "Http://orbel.example", std::nullopt},
        {0, "ftp://orbel.example", std::nullopt},
        {0, "", std::nullopt},
        {0, " \n ", std::nullopt},
        {1, "https://cancelled.example", std::nullopt},
        {-1, "https://closed.example", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // An accepted entry from an earlier case has replaced the address, so it is put back
        // before the next one.
        sim.defaults.setString(Settings::kServerBaseURLKey, kStored);
        EXPECT_EQ(answer(c.button, c.entry), c.stored);
        EXPECT_EQ(settings.serverBaseURL(), c.stored.value_or(kStored));
    }
    EXPECT_EQ(sim.alerts.shown.size(), std::size(cases)) << "a refusal shows no further message";
}

TEST_F(ServerAddressPromptTest, AnAddressTheStoreCannotKeepIsSaidAndChangesNothing) {
    // SetUp has already stored kStored by now, so the address that has to survive the failed write
    // is in place.
    sim.defaults.writable = false;
    EXPECT_EQ(answer(0, "https://unsaved.example"), std::nullopt);
    EXPECT_EQ(settings.serverBaseURL(), kStored);
    // The first alert is the prompt itself, the second the notice that saving failed.
    ASSERT_EQ(sim.alerts.shown.size(), 2u);
    EXPECT_EQ(sim.alerts.shown[1].messageText, "The server address could not be saved");
    EXPECT_NE(sim.alerts.shown[1].informativeText.find(kStored), std::string::npos);
}

TEST(Settings, TheDefaultAddressIsReadFreshAndNeverWrittenBack) {
    SimDefaults defaults;
    Settings settings(defaults);
    EXPECT_EQ(settings.serverBaseURL(), ORBEL_DEFAULT_SERVER_URL);
    // Had the default been written back, a later build with another default would keep using the
    // old one.
    EXPECT_TRUE(defaults.values.empty());
    defaults.setString(Settings::kServerBaseURLKey, "http://changed.elsewhere:1");
    EXPECT_EQ(settings.serverBaseURL(), "http://changed.elsewhere:1");
    // An empty stored text counts as no address, so the default returns.
    defaults.setString(Settings::kServerBaseURLKey, "");
    EXPECT_EQ(settings.serverBaseURL(), ORBEL_DEFAULT_SERVER_URL);
}

TEST(Settings, OnboardingCompletedIsFalseUntilSetAndKeyedAsStored) {
    SimDefaults defaults;
    Settings settings(defaults);
    EXPECT_FALSE(settings.onboardingCompleted());
    settings.setOnboardingCompleted();
    EXPECT_TRUE(settings.onboardingCompleted());
    // The key is spelled out instead of using the constant: renaming it would make existing users
    // go through onboarding again.
    EXPECT_EQ(defaults.values.at("orbel.onboardingCompleted"), "true");
    // A second Settings on the same store sees the flag, so it is kept there and not in the
    // object.
    EXPECT_TRUE(Settings(defaults).onboardingCompleted());
}

TEST(AppDelegate, ThePromptIsPublishedAtLaunchAsAnApplicationAction) {
    SimPlatform sim;
    AppDelegate controller(sim.platform());
    // The action is not there until the application has run its launch with the delegate.
    EXPECT_FALSE(sim.application.triggerAction("prompt-server"));
    sim.application.run(controller);
    sim.alerts.answers.push_back({0, " https://new.example/ "});
    ASSERT_TRUE(sim.application.triggerAction("prompt-server"));
    ASSERT_EQ(sim.alerts.shown.size(), 1u);
    // Nothing was stored in this test, so the field offers the built-in default.
    EXPECT_EQ(sim.alerts.shown[0].textField->value, ORBEL_DEFAULT_SERVER_URL);
    EXPECT_EQ(sim.defaults.stringForKey("orbel.serverBaseURL"), "https://new.example/");
}

}  // namespace
}  // namespace orbel
