/*
 * Starts the shared service before any benchmark runs and stops it afterwards; returns 1 if GTK
 * cannot initialise.
 */
#include "HudBenchRig.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    orbel::bench::HudBenchRig::startService();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::bench::HudBenchRig::stopService();
    return 0;
}
