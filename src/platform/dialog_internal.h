// Dialog templates and dialog creation inside the layer.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>
#include <vector>

namespace layer {

struct DialogItemTemplate {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int id = 0;
    DWORD style = 0;
    std::string className;
    std::string text;
    std::vector<BYTE> extra;
};

struct DialogTemplate {
    std::string name;
    int number = 0;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::string menu;
    std::string className;
    std::string caption;
    int pointSize = 0;
    std::string fontName;
    std::vector<DialogItemTemplate> items;
};

// A dialog of the resource script by name (or number, as MAKEINTRESOURCE).
const DialogTemplate* FindDialogTemplate(LPCSTR name);
// Reads a template in the Windows 3.x byte layout.
DialogTemplate ReadBinaryTemplate(const BYTE* data);

HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc,
                              LPARAM param);
int RunModalDialog(HWND dialog, HWND owner);

} // namespace layer

namespace layer {

// The test hook that runs once the next modal dialog is up (null when none).
std::function<void(HWND)> TakeDialogHook();

} // namespace layer
