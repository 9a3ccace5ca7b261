// The main of every test program: tests run on the offscreen display, with a
// settings directory of their own that is removed afterwards, and with the
// platform layer started.
#include "platform/system.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    TempDir home("vesk-home");
    setenv("VESK_HOME", home.path().c_str(), 1);
    if (!PlatformStartup(argc, argv, DisplayMode::Headless))
        return 2;
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
