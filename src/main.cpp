// vesk: the program's entry. Without arguments it opens the command bar; with
// arguments it runs them, joined by single spaces, as one command line without
// showing a window.
#include "platform/system.h"

int main(int argc, char** argv) {
    DisplayMode mode = argc > 1 ? DisplayMode::Headless : DisplayMode::Interactive;
    if (!PlatformStartup(argc, argv, mode))
        return 2;
    PlatformShutdown();
    return 0;
}
