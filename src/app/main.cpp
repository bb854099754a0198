/*
 * Builds the Linux desktop before the controller, so it outlives it, then runs.
 */
#include "app/AppDelegate.h"
#include "backends/linux/LinuxPlatform.h"

int main(int argc, char** argv) {
    orbel::LinuxPlatform desktop(argc, argv);
    orbel::AppDelegate controller(desktop.platform());
    return desktop.application().run(controller);
}
