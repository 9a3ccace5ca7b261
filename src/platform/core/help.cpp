// WinHelp: the help viewer of the display driver, on a help file the core
// checks it can read first.
#include "platform/core/help.h"

#include "platform/core/driver_loader.h"
#include "platform/core/message_box.h"

#include <fstream>
#include <string>

using namespace layer;

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data) {
    if (command == HELP_QUIT) {
        CurrentDriver().Help("", HELP_QUIT, 0);
        return TRUE;
    }
    if (command != HELP_CONTEXT && command != HELP_INDEX)
        return FALSE;
    std::string path = helpFile ? helpFile : "";
    if (!std::ifstream(path).is_open()) {
        std::string text = "Cannot open the help file " + path;
        MessageBox(hwnd, text.c_str(), "Vesk Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CurrentDriver().Help(path, command, data);
    return TRUE;
}
