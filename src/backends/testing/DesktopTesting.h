#pragma once

#include "backends/gtk/WindowPlacement.h"
#include "platform/Bitmap.h"

#include <atk/atk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbel::testing {

// How the display the tests run on places our windows, as the application would place them there.
WindowPlacement& windowPlacement();

// Whether the tests run on a Wayland compositor (headless sway) rather than an X server.
bool onWayland();

// What the screen shows of a rectangle of the desktop (GDK's logical pixels, where windows are placed), in the
// display's device pixels as opaque 0xFFRRGGBB, read from outside as a person sees it; none when it cannot be read.
std::optional<Bitmap> screenPixels(int x, int y, int width, int height);
// The same saved as a PNG file, for people to look at; whether it was.
bool saveScreenPixels(int x, int y, int width, int height, const std::string& path);

// Where the display server shows an ordinary window of ours, in desktop points (content, without decorations):
// the X server answers for its window, sway for the window of that title in its tree.
std::optional<Rect> windowOnDesktop(GtkWidget* window);

// A person's hands on the display, at desktop points; each returns once the display server has handled it, while
// the main context keeps turning. Keys by their XKB names, held together with '+' and pressed one after another
// where spaces part them ("Shift_L+Tab Return").
bool movePointer(int x, int y);
bool clickButton(int button = 1);
bool typeText(const std::string& text);
bool pressKeys(const std::string& keys);

// Runs the GLib main context until `done` answers true or `seconds` pass; answers whether it became true.
bool spinUntil(const std::function<bool()>& done, double seconds = 5);
// Whether a name on the session bus has an owner now.
bool sessionNameOwned(const char* name);
// Runs a command line through /bin/sh and answers its exit status (tests only: xdotool and friends).
int shell(const std::string& command);
// What a command line run through /bin/sh writes to its standard output.
std::string output(const std::string& command);
// Runs a command line while the main context keeps turning (so that the process sees the input it causes as it
// happens); answers whether it exited with status 0 within `seconds`.
bool shellWhileSpinning(const std::string& command, double seconds = 30);
// The same for a program and its arguments, without a shell.
bool runWhileSpinning(const std::vector<std::string>& argv, double seconds = 30);

// The accessible objects under `root`, itself included, that are showing, depth first: what a screen reader finds.
// The widgets keep them alive.
std::vector<AtkObject*> showingAccessibles(AtkObject* root);
// The first of them with this name and role, or null.
AtkObject* findShowing(AtkObject* root, const std::string& name, AtkRole role);
bool hasState(AtkObject* object, AtkStateType state);

}  // namespace orbel::testing
