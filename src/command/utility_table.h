// The table of utilities: for each, its command word, the description the
// utility list shows after it (a TAB first, to align the descriptions), whether
// it writes standard output, its dialog procedure (none for pwd) and its run
// function. The rows are defined beside the utilities; the program hands the
// table to the command interpreter at start, tests hand their own.
#pragma once

#include "platform/win_types.h"

#include <span>
#include <string_view>

// A utility: takes the text of its pipe stage (its words, then " < input" and
// " > output" as the executor composed them) and answers nonzero for success.
using RunFunction = int (*)(const char* stageText);

struct Utility {
    const char* name;        // lower case, at most 7 characters
    const char* description; // "\tConcatenate files"
    int writesOutput;        // 1 when the utility writes standard output
    DLGPROC dialog;          // opened with the dialog resource of the utility's name
    RunFunction run;
};

void SetUtilityTable(std::span<const Utility> table);
std::span<const Utility> UtilityTable();
// The utility of a command word, compared without regard to case; none when
// the word names no utility.
const Utility* FindUtility(std::string_view word);
