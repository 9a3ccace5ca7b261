// A dialog as a resource describes it: the dialog's place, style, caption and
// font, and its controls, in dialog units.
#pragma once

#include "platform/win_types.h"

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

} // namespace layer
