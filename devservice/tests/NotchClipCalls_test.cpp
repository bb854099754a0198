// The island's clip calls against the real development service, over the desktop's HTTP client and main loop.
#include "ServiceProcess.h"

#include "notch/NotchClipLibraryCalls.h"
#include "notch/NotchPanelController.h"
#include "backends/icu/IcuUnicodeText.h"
#include "backends/testing/DesktopTesting.h"
#include "backends/freedesktop/GlibCodecs.h"
#include "backends/freedesktop/GlibMainLoop.h"
#include "backends/freedesktop/SoupHttpClient.h"
#include "backends/sim/SimEventMonitors.h"
#include "backends/sim/SimHaptics.h"
#include "backends/sim/SimNotchWindow.h"
#include "backends/sim/SimPlatformTerms.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimSecureStore.h"
#include "service/ServiceClientTestBed.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orbel::devservice::testing {
namespace {

// Two clips made here differ only by id, the title built from it, and the star, so a test can tell
// them apart by id alone.
NotchRagClip clip(const std::string& id, bool saved = false) {
    return NotchRagClip{id, "vid", "Limits", "Lecture " + id, "MIT", 65, 150, false, "https://v.example/x", saved};
}

// Members are built top to bottom and destroyed in reverse. The service and the cookie file need
// the folder, and the calls refer to the panel, the HTTP client and the service, so they come last
// and go first. Each test gets a fixture of its own and so begins with an empty data folder and no
// cookies.
class NotchClipCalls : public ::testing::Test {
protected:
    // The ids in the island's list, starred ones marked, in order.
    std::vector<std::string> listed() {
        std::vector<std::string> ids;
        for (const auto& c : panel->state.recentClips.get()) ids.push_back(c.id + (c.saved ? "*" : ""));
        return ids;
    }
    // The same, sorted: requests sent together may reach the service in any order.
    std::vector<std::string> syncedSorted() {
        auto ids = synced();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Syncs and waits for the answer to replace the list.
    std::vector<std::string> synced() {
        // A flag tells that the list was replaced, since an empty answer to an empty list could
        // not be told from no answer by its content. Any change to `recentClips` sets it, a local
        // one or a late answer too, so a test with requests in flight calls settle() first.
        bool replaced = false;
        const auto watch = panel->state.observe([&](const Change& change) {
            if (change.field == "recentClips") replaced = true;
        });
        calls.sync();
        EXPECT_TRUE(orbel::testing::spinUntil([&] { return replaced; }));
        return listed();
    }
    // Lets the requests in flight finish.
    void settle() { orbel::testing::spinUntil([] { return false; }, 0.5); }

    TempDir folder;
    // Returns only once the service listens, so baseUrl() has its port by the time the calls below
    // ask for it.
    ServiceProcess service{folder.path() + "/data"};
    GlibMainLoop mainLoop;
    GlibCodecs codecs;
    SoupHttpClient http{folder.path() + "/cookies.sqlite"};
    SimScreens screens;
    SimEventMonitors monitors;
    SimHaptics haptics;
    SimPlatformTerms terms;
    IcuUnicodeText unicode;
    SimSecureStore secrets;
    ServiceClientTestBed client{secrets, http, codecs, mainLoop, unicode};
    std::shared_ptr<NotchPanelController> panel = NotchPanelController::create(
        {mainLoop, screens, monitors, haptics, terms, unicode, client.signIn}, std::make_unique<SimNotchWindow>(), {});
    NotchClipLibraryCalls calls{http, codecs, [this] { return service.baseUrl(); }, panel};
};

TEST_F(NotchClipCalls, StarringSavesAtTheServiceAndTheSyncBringsItBack) {
    EXPECT_TRUE(synced().empty());
    panel->setRecentClips({clip("a"), clip("b")});
    calls.save(clip("a"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"a*", "b"})) << "starred before the service answers";
    // The sync that follows the save brings the service's view: only what was ever sent to it.
    ASSERT_TRUE(orbel::testing::spinUntil([&] { return listed() == std::vector<std::string>{"a*"}; }));

    panel->state.clipFilter = NotchClipFilter::saved;
    // save() flips the star of the clip it is given: the one in the list now carries `saved`, so
    // this call takes the star off. The filter is set beforehand because the fall back to `recent`
    // can only be seen from another filter.
    calls.save(panel->state.recentClips->front());
    ASSERT_TRUE(orbel::testing::spinUntil([&] { return listed() == std::vector<std::string>{"a"}; }));
    EXPECT_EQ(panel->state.clipFilter.get(), NotchClipFilter::recent) << "the last saved clip was unstarred";
}

TEST_F(NotchClipCalls, DeletingAnIdWithReservedCharactersRemovesExactlyThatClip) {
    ASSERT_TRUE(synced().empty()) << "the first answer gives this client its library cookie";
    // Unescaped in a request target, '#' would start a fragment, '/' would split the path and "%
    // s" is no valid escape. Cut at the percent sign the id reads "100", which is why a clip of
    // that id stands beside it: a delete that went astray would show there.
    const std::string odd = "100% sure #2: a/b";
    for (const auto& id : {odd, std::string("100"), std::string("keep")}) calls.save(clip(id));
    settle();
    ASSERT_EQ(syncedSorted(), (std::vector<std::string>{"100% sure #2: a/b*", "100*", "keep*"}));
    calls.remove(clip(odd, true));
    EXPECT_EQ(panel->state.recentClips->size(), 2u) << "gone before the service answers";
    // The delete has to be through before the next sync, or the answer could still list the clip.
    settle();
    EXPECT_EQ(syncedSorted(), (std::vector<std::string>{"100*", "keep*"}));
}

TEST_F(NotchClipCalls, ClearingRemovesTheRecentClipsAtTheServiceAndAnEmptyListEmptiesTheIsland) {
    ASSERT_TRUE(synced().empty());
    calls.save(clip("saved"));
    calls.save(clip("recent", true));  // unstarred: the service keeps it as a recent clip
    settle();
    ASSERT_EQ(syncedSorted(), (std::vector<std::string>{"recent", "saved*"}));
    // Only unstarred clips go: of "recent" and "saved*" the second stays, first in the island and,
    // after the sync, at the service.
    calls.clear();
    EXPECT_EQ(listed(), std::vector<std::string>{"saved*"});
    settle();
    EXPECT_EQ(synced(), std::vector<std::string>{"saved*"});

    calls.remove(clip("saved", true));
    settle();
    // The service never saw this clip. It makes the island's list non-empty, so that only the
    // answer to the sync can empty it.
    panel->setRecentClips({clip("local only")});
    EXPECT_TRUE(synced().empty()) << "an empty \"clips\" array empties the list";
}

}  // namespace
}  // namespace orbel::devservice::testing
