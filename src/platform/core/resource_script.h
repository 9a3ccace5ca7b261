// The resource script reader. A script is plain text, read like an .rc file
// (see resources.h); reading one adds its dialogs, accelerator tables and
// icon files to a set.
#pragma once

#include "platform/core/dialog_resource.h"
#include "platform/win_types.h"

#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace layer {

struct Accelerator {
    BYTE flags = 0;
    WORD key = 0;
    WORD command = 0;
};

struct AcceleratorTable {
    std::vector<Accelerator> entries;
};

// Resource names compare without regard to case.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct ResourceSet {
    std::map<std::string, DialogTemplate, NoCase> dialogs;
    std::map<std::string, AcceleratorTable, NoCase> accelerators;
    std::map<std::string, std::string, NoCase> iconFiles; // icon name -> file name
};

// Gives a name a number in every script read afterwards.
void DefineScriptSymbol(const std::string& name, DWORD value);
// Adds what a script declares to a set; false (with the first error, as
// "line N: what") when the text does not parse.
bool ReadResourceScript(const std::string& text, ResourceSet& into, std::string* error);

} // namespace layer
