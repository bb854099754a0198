// Display tests need GTK set up on the test display before any test runs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests) && !gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "display tests need a display (scripts/test provides one)\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
