#pragma once

namespace orbel::bench {

// The main of a benchmark program on the test desktop: GTK, then the benchmarks the command line names.
int runOnDesktop(int argc, char** argv);

// Where runOverTestPicture shows the test picture of text and photo, 1200 × 800 pixels.
constexpr int kPictureLeft = 40, kPictureTop = 40;
// The same with the test picture beneath every benchmark, placed and painted before the first.
int runOverTestPicture(int argc, char** argv);

// The command line main was given, for the LinuxPlatform a benchmark makes.
int commandLineCount();
char** commandLine();

}  // namespace orbel::bench
