/*
 * Drives RegionCapture against a simulated platform and checks what it asks of the screen, what it
 * returns and in which order it reports. A test arranges the simulator's fields, then run starts a
 * capture, pumps the main loop and returns the result, which picture decodes back into a bitmap.
 * Besides the normal screenshot, two detours are covered: missing shareable content and a refused
 * screenshot both turn to the screenshot tool, but they differ in the error reported when encoding
 * fails. The helpers share the fixture's sim, screen and events, and events holds the latest run
 * alone.
 */
#include "capture/RegionCapture.h"

#include "backends/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orbel {
namespace {

namespace fs = std::filesystem;

// Global coordinates with y up. On the 1440 × 900 screen the loop's top edge is at 400, so 900 -
// 400 = 500 from the top. With 160 points of context at the sides and 130 above and below, the
// crop starts at 500 - 160 = 340 and 500 - 130 = 370 and measures 520 × 360.
constexpr Rect kWorkedLoop{500, 300, 200, 100};
constexpr const char* kPrefix = "data:image/png;base64,";
const std::string kOutside = "Circled area outside display bounds";
const std::string kEncoding = "PNG encoding failed";

class RegionCaptureTest : public ::testing::Test {
protected:
    RegionCaptureTest() {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orbel-capture-test.XXXXXX";
        folder = mkdtemp(pattern);
        screen = SimScreens::makeScreen(1, {0, 0, 1440, 900}, 2);
        sim.screens.setScreens({screen});
        // One display matching the screen's number, and four windows: two owned by this process,
        // one by another process and one without a known owner.
        sim.screenCapture.content = ShareableContent{
            {{1, 1440, 900}},
            {{7, sim.screenCapture.processID}, {8, 99}, {9, std::nullopt}, {10, sim.screenCapture.processID}}};
    }
    // Removes the folder with its content, so a test that fails with a file left over does not
    // litter the disk.
    ~RegionCaptureTest() override { fs::remove_all(folder); }

    RegionCapture capture() {
        return RegionCapture(
            {&sim.screenCapture, &sim.screenshotTool, &sim.imaging, &sim.codecs, &sim.screens, folder});
    }

    // Also records, in `events`, when the pixels were taken and when the capture finished.
    CaptureResult run(Rect loop) {
        // The callbacks below write to this local by reference, so the main loop has to be drained
        // before run returns.
        std::optional<CaptureResult> result;
        events.clear();
        // The RegionCapture is a temporary that is gone before the main loop runs, so a capture
        // must carry all it needs by itself.
        capture().captureCircledRegion(
            loop, screen,
            [&](CaptureResult r) {
                result = std::move(r);
                events.push_back("done");
            },
            [&] { events.push_back(sim.screenshotTool.runs.empty() ? "taken" : "taken by the tool"); });
        // Checked before the loop is pumped: a `done` called from inside captureCircledRegion
        // would show up here.
        EXPECT_FALSE(result) << "the capture must finish later, on the main loop";
        sim.mainLoop.runPending();
        EXPECT_TRUE(result) << "the capture never finished";
        // The fallback value lets a capture that never finished fail the test without reading an
        // empty optional.
        return result.value_or(ScreenCaptureError::noDisplay());
    }

    // The picture inside a successful result.
    Bitmap picture(const CaptureResult& result) {
        // Works with non-fatal checks and fallback values, because the ASSERT macros cannot be
        // used in a function that returns a value.
        const auto* url = std::get_if<std::string>(&result);
        if (!url) {
            ADD_FAILURE() << "failed: " << std::get<ScreenCaptureError>(result).description();
            return {};
        }
        // Searching backwards from position 0 can match at the start only, so this tests for the
        // prefix.
        EXPECT_EQ(url->rfind(kPrefix, 0), 0u);
        EXPECT_EQ(url->find('\n'), std::string::npos);
        auto bytes = sim.codecs.base64Decode(url->substr(std::string(kPrefix).size()));
        EXPECT_TRUE(bytes);
        auto image = sim.imaging.decodePng(bytes.value_or(""));
        EXPECT_TRUE(image);
        return image.value_or(Bitmap{});
    }

    // Sets the bytes the simulated tool will leave in its file. Replacing sim.screenshotTool drops
    // them, so this must be called after such a reset.
    void toolWrites(const Bitmap& image) { sim.screenshotTool.fileBytes = SimImaging::encoded(image); }
    bool leftFilesBehind() const { return !fs::is_empty(folder); }

    SimPlatform sim;
    fs::path folder;
    Screen screen;
    std::vector<std::string> events;
};

ScreenCaptureError failed(const std::string& message) { return ScreenCaptureError::captureFailed(message); }

TEST_F(RegionCaptureTest, TheWorkedExampleTakesOneScreenshotOfTheCropWithoutOwnWindowsAndMarksTheLoop) {
    const auto result = run(kWorkedLoop);
    ASSERT_EQ(sim.screenCapture.requests.size(), 1u);
    const auto& request = sim.screenCapture.requests.front();
    EXPECT_EQ(request.displayID, 1u);
    EXPECT_EQ(request.sourceRect, (Rect{340, 370, 520, 360}));
    // At scale 2 the crop has 1040 × 720 pixels. The width is brought down to 920 and the height
    // follows: 720 × 920 / 1040 = 636.9, rounded to 637.
    EXPECT_EQ(request.width, 920);
    EXPECT_EQ(request.height, 637);
    // Windows 7 and 10 carry this process's ID. Window 8 belongs to another process and 9 has no
    // known owner, so both stay in the picture.
    EXPECT_EQ(request.excludedWindowIDs, (std::vector<std::uint64_t>{7, 10}));

    const Bitmap image = picture(result);
    EXPECT_EQ(image.width, 920);
    EXPECT_EQ(image.height, 637);
    EXPECT_EQ(image.at(0, 0), sim.screenCapture.fill);
    ASSERT_EQ(sim.imaging.strokes.size(), 1u);
    const auto& mark = sim.imaging.strokes.front();
    // The loop begins 160 of 520 points into the crop, which is 283.08 pixels at a width of 920.
    // The mark lies 5 pixels outside it, at 278.08, and is 200 / 520 × 920 + 10 = 363.85 wide.
    EXPECT_NEAR(mark.box.x, 278.08, 0.01);
    EXPECT_NEAR(mark.box.y, 225.03, 0.01);
    EXPECT_NEAR(mark.box.width, 363.85, 0.01);
    EXPECT_NEAR(mark.box.height, 186.94, 0.01);
    EXPECT_EQ(mark.color, (Color{0.784, 0.337, 0.259, 0.95}));
    EXPECT_DOUBLE_EQ(mark.lineWidth, 3.5);
    EXPECT_TRUE(sim.screenshotTool.runs.empty());
}

// The pixels are taken before the picture is encoded, by the screenshot or else by the tool, and never when no
// picture was read; a failure to encode still follows them.
TEST_F(RegionCaptureTest, ThePixelsAreReportedTakenBeforeTheCaptureFinishesAndOnlyWhenRead) {
    // `arrange` breaks one part of the simulator; `events` is the exact sequence that run must
    // then record.
    struct Case {
        const char* name;
        std::function<void(SimPlatform&)> arrange;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"screenshot", [](SimPlatform&) {}, {"taken", "done"}},
        {"encoding fails", [](SimPlatform& s) { s.imaging.encodingFails = true; }, {"taken", "done"}},
        {"screenshot refused, the tool reads",
         [](SimPlatform& s) { s.screenCapture.screenshotError = PlatformError{"refused"}; },
         {"taken by the tool", "done"}},
        {"no content, the tool reads",
         [](SimPlatform& s) { s.screenCapture.content = PlatformError{"no content"}; },
         {"taken by the tool", "done"}},
        {"screenshot refused, the tool fails",
         [](SimPlatform& s) {
             s.screenCapture.screenshotError = PlatformError{"refused"};
             s.screenshotTool.exitStatus = 1;
         },
         {"done"}},
        {"no display", [](SimPlatform& s) { s.screenCapture.content = ShareableContent{}; }, {"done"}},
    };
    // Kept as a copy, because two of the cases overwrite the content and later ones need it back.
    const auto content = sim.screenCapture.content;
    for (const auto& c : cases) {
        sim.screenCapture.content = content;
        sim.screenCapture.screenshotError.reset();
        sim.imaging.encodingFails = false;
        // A fresh tool also forgets its earlier runs. Otherwise the label in run, which looks at
        // runs.empty(), would say "taken by the tool" for a plain screenshot.
        sim.screenshotTool = SimScreenshotTool{};
        toolWrites(Bitmap(1040, 720));
        // Comes after the resets, which would otherwise undo what the case has arranged.
        c.arrange(sim);
        run(kWorkedLoop);
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST_F(RegionCaptureTest, TheDisplayIsChosenByTheScreensNumber) {
    screen = SimScreens::makeScreen(2, {1440, 0, 1000, 800}, 1);
    // The matching display is second in the list, so simply taking the first one would fail here.
    sim.screenCapture.content = ShareableContent{{{1, 1440, 900}, {2, 1000, 800}}, {}};
    // Against display 2 the loop's context is clipped at its 1000-point width.
    run({1440 + 800, 400, 100, 100});
    ASSERT_EQ(sim.screenCapture.requests.size(), 1u);
    EXPECT_EQ(sim.screenCapture.requests.back().displayID, 2u);
    EXPECT_EQ(sim.screenCapture.requests.back().sourceRect, (Rect{640, 170, 360, 360}));

    // No display with that number: the first one is used.
    sim.screenCapture.content = ShareableContent{{{5, 1440, 900}, {6, 1000, 800}}, {}};
    run({1440 + 800, 400, 100, 100});
    EXPECT_EQ(sim.screenCapture.requests.back().displayID, 5u);
    // The first display is 1440 points wide, so the full width fits, 640 + 420 = 1060, and nothing
    // is clipped.
    EXPECT_EQ(sim.screenCapture.requests.back().sourceRect, (Rect{640, 170, 420, 360}));
}

// Both refusals end the capture: neither a screenshot nor the tool is tried afterwards.
TEST_F(RegionCaptureTest, RefusesWithoutADisplayAndOffTheDisplay) {
    sim.screenCapture.content = ShareableContent{};
    EXPECT_EQ(run(kWorkedLoop), CaptureResult(ScreenCaptureError::noDisplay()));

    sim.screenCapture.content = ShareableContent{{{1, 1440, 900}}, {}};
    // Even with its 160 points of context the loop ends at -600 + 100 + 160 = -340, left of the
    // display.
    EXPECT_EQ(run({-600, 300, 100, 100}), CaptureResult(failed(kOutside)));
    EXPECT_TRUE(sim.screenCapture.requests.empty());
    EXPECT_TRUE(sim.screenshotTool.runs.empty());
}

TEST_F(RegionCaptureTest, TheSmallestCropIsRaisedTo120PixelsASide) {
    screen = SimScreens::makeScreen(1, {0, 0, 1440, 900}, 1);
    // A loop hanging over the bottom-right corner leaves a 40 × 30 point crop.
    run({1440 + 120, -200, 100, 100});
    ASSERT_EQ(sim.screenCapture.requests.size(), 1u);
    EXPECT_EQ(sim.screenCapture.requests.back().sourceRect, (Rect{1400, 870, 40, 30}));
    // Width and height are raised separately: 40 × 30 becomes 120 × 120, so the proportions of the
    // crop are not kept.
    EXPECT_EQ(sim.screenCapture.requests.back().width, 120);
    EXPECT_EQ(sim.screenCapture.requests.back().height, 120);
}

// A failed drawing costs the mark and not the capture: the result is still a picture of the usual
// size.
TEST_F(RegionCaptureTest, AnUnmarkablePictureIsSentUnmarked) {
    sim.imaging.drawingFails = true;
    const Bitmap image = picture(run(kWorkedLoop));
    EXPECT_EQ(image.width, 920);
    EXPECT_TRUE(sim.imaging.strokes.empty());
}

TEST_F(RegionCaptureTest, EncodingFailureAfterTheScreenshot) {
    sim.imaging.encodingFails = true;
    EXPECT_EQ(run(kWorkedLoop), CaptureResult(failed(kEncoding)));
}

// When the content cannot be read, its error is the one returned for whatever fails later,
// encoding included.
TEST_F(RegionCaptureTest, FallbackAUsesTheToolAndReportsTheContentErrorOnEveryFailure) {
    const std::string e = "content unavailable";
    sim.screenCapture.content = PlatformError{e};
    toolWrites(Bitmap(1040, 720, 0xff00ff00));
    const Bitmap image = picture(run(kWorkedLoop));
    EXPECT_EQ(image.width, 920);  // the tool's picture is scaled down to 920
    EXPECT_EQ(image.height, 637);
    ASSERT_EQ(sim.screenshotTool.runs.size(), 1u);
    EXPECT_EQ(sim.screenshotTool.runs.back().rectangle, "340,370,520,360");
    ASSERT_EQ(sim.imaging.strokes.size(), 1u);
    EXPECT_NEAR(sim.imaging.strokes.back().box.x, 278.08, 0.01);

    struct Case {
        const char* name;
        std::function<void(SimPlatform&)> arrange;
    };
    const Case failures[] = {
        {"the tool cannot start", [](SimPlatform& s) { s.screenshotTool.launches = false; }},
        {"the tool exits non-zero", [](SimPlatform& s) { s.screenshotTool.exitStatus = 1; }},
        {"the tool writes no file", [](SimPlatform& s) { s.screenshotTool.fileBytes.reset(); }},
        {"the file is no picture", [](SimPlatform& s) { s.screenshotTool.fileBytes = "not a picture"; }},
        {"encoding fails", [](SimPlatform& s) { s.imaging.encodingFails = true; }},
    };
    // The loop reuses one simulator, so each round restores the tool, its picture and the encoder
    // before breaking one of them.
    for (const auto& c : failures) {
        sim.screenshotTool = SimScreenshotTool{};
        toolWrites(Bitmap(600, 400, 0xff00ff00));
        sim.imaging.encodingFails = false;
        c.arrange(sim);
        EXPECT_EQ(run(kWorkedLoop), CaptureResult(failed(e))) << c.name;
        EXPECT_FALSE(leftFilesBehind()) << c.name;
    }
}

// The tool has a picture ready, so the failure can come from the clipping alone. The message is
// the content error and not the one for an area outside the display.
TEST_F(RegionCaptureTest, FallbackAClipsAgainstTheScreenAndRefusesWithTheContentError) {
    sim.screenCapture.content = PlatformError{"no content"};
    toolWrites(Bitmap(100, 100));
    EXPECT_EQ(run({-600, 300, 100, 100}), CaptureResult(failed("no content")));
    EXPECT_TRUE(sim.screenshotTool.runs.empty());
}

// Here the display is known and the screenshot itself is refused. A failing tool reports the
// screenshot's error, while a failing encoder reports its own, unlike the detour for missing
// content.
TEST_F(RegionCaptureTest, FallbackBKeepsTheDisplaysCropAndReportsTheScreenshotError) {
    sim.screenCapture.screenshotError = PlatformError{"screenshot refused"};
    toolWrites(Bitmap(1040, 720));
    picture(run(kWorkedLoop));
    ASSERT_EQ(sim.screenshotTool.runs.size(), 1u);
    EXPECT_EQ(sim.screenshotTool.runs.back().rectangle, "340,370,520,360");
    EXPECT_FALSE(leftFilesBehind());

    sim.screenshotTool.exitStatus = 2;
    EXPECT_EQ(run(kWorkedLoop), CaptureResult(failed("screenshot refused")));

    // The tool has to work again, or its failure would end the capture before the encoder is
    // reached.
    sim.screenshotTool.exitStatus = 0;
    sim.imaging.encodingFails = true;
    EXPECT_EQ(run(kWorkedLoop), CaptureResult(failed(kEncoding)));
    EXPECT_FALSE(leftFilesBehind());
}

TEST_F(RegionCaptureTest, TheToolWritesAUniquelyNamedTemporaryFileThatIsAlwaysDeleted) {
    toolWrites(Bitmap(300, 200, 0xff112233));
    const auto image = capture().captureWithTool({12.5, -12.5, 300.4, 199.5});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 300);  // within the limit: used as it is
    EXPECT_EQ(image->at(5, 5), 0xff112233u);
    capture().captureWithTool({0, 0, 10, 10});

    ASSERT_EQ(sim.screenshotTool.runs.size(), 2u);
    // Coordinates are rounded to whole numbers with halves going away from zero: 12.5 gives 13,
    // -12.5 gives -13, 300.4 gives 300 and 199.5 gives 200.
    EXPECT_EQ(sim.screenshotTool.runs[0].rectangle, "13,-13,300,200");
    const fs::path first = sim.screenshotTool.runs[0].path;
    EXPECT_EQ(first.parent_path(), folder);
    EXPECT_EQ(first.filename(), "orbel-crop-00000000-0000-4000-8000-000000000001.png");
    EXPECT_NE(sim.screenshotTool.runs[1].path, sim.screenshotTool.runs[0].path);
    EXPECT_FALSE(leftFilesBehind());
}

// 1840 pixels is over the 920 limit, so scaling is attempted; when it fails, the large picture is
// returned rather than none.
TEST_F(RegionCaptureTest, AnUnscalableToolPictureIsUsedAtItsOwnSize) {
    toolWrites(Bitmap(1840, 1000));
    sim.imaging.scalingFails = true;
    const auto image = capture().captureWithTool({0, 0, 920, 500});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1840);
}

// The results are collected in order of completion, so the second capture, refused as off the
// display, comes first.
TEST_F(RegionCaptureTest, OverlappingCapturesEachFinishOnTheirOwn) {
    std::vector<CaptureResult> results;
    auto first = capture();
    first.captureCircledRegion(kWorkedLoop, screen, [&](CaptureResult r) { results.push_back(std::move(r)); });
    capture().captureCircledRegion({-900, 300, 100, 100}, screen,
                                   [&](CaptureResult r) { results.push_back(std::move(r)); });
    sim.mainLoop.runPending();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], CaptureResult(failed(kOutside)));  // the refusal needs one step less
    EXPECT_TRUE(std::holds_alternative<std::string>(results[1]));
}

TEST(ScreenCaptureError, DescriptionsTellTheUserWhatToEnable) {
    EXPECT_EQ(ScreenCaptureError::captureFailed("PNG encoding failed").description(),
              "Screen capture failed (PNG encoding failed). Enable Screen Recording for Orbel Zizeriv in System "
              "Settings.");
    EXPECT_EQ(ScreenCaptureError::noDisplay().description(), "Could not find the active macOS display.");
}

}  // namespace
}  // namespace orbel
