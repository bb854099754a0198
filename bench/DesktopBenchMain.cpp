/*
 * Starts GTK, keeps the command line it leaves for the benchmarks to build their platform from,
 * then runs the registered benchmarks, over a test picture if asked.
 */
#include "DesktopBenchMain.h"

#include "backends/testing/DesktopTesting.h"
#include "backends/testing/TestPicture.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

namespace orbel::bench {

namespace {

int gArgc = 0;
char** gArgv = nullptr;

// Both are references, since GTK takes its own options out of them and the benchmark library must
// parse what is left.
bool startDesktop(int& argc, char**& argv) {
    if (!gtk_init_check(&argc, &argv)) return false;
    gArgc = argc;
    gArgv = argv;
    return true;
}

int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int runOnDesktop(int argc, char** argv) {
    if (!startDesktop(argc, argv)) return 1;
    return runBenchmarks(argc, argv);
}

int runOverTestPicture(int argc, char** argv) {
    if (!startDesktop(argc, argv)) return 1;
    // Lives until the benchmarks return, so the picture stays on screen beneath each of them.
    testing::PictureWindow picture(testing::textAndPhotoPicture(1200, 800), kPictureLeft, kPictureTop);
    // On sway the window is placed over IPC a little after it maps.
    testing::spinUntil([] { return false; }, testing::onWayland() ? 1.5 : 1.0);
    return runBenchmarks(argc, argv);
}

int commandLineCount() { return gArgc; }
char** commandLine() { return gArgv; }

}  // namespace orbel::bench
