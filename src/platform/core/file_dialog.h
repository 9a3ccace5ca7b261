// The common Save As dialog: a modal dialog that lets the user name a file to
// save, by typing its name or picking it from a list of the files of a
// directory, with a list of subdirectories and drives to move about in.
#pragma once

#include "platform/win_types.h"

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // The file name the dialog starts with (may be empty); the full path of
    // the file chosen when the dialog answers TRUE.
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPCSTR lpstrTitle = nullptr;      // "Save As" when none
    LPCSTR lpstrInitialDir = nullptr; // the current directory when none
    DWORD Flags = 0;
};

// OK on an existing file asks whether to replace it.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;

// Runs the dialog with its owner disabled. TRUE with the chosen file's full
// path in lpstrFile; FALSE when cancelled, or when the path does not fit in
// nMaxFile characters with its NUL (lpstrFile is then left as it was). The
// current directory is the same afterwards whatever the user did.
BOOL GetSaveFileName(OPENFILENAME* ofn);

// The dialog's controls.
constexpr int kSaveNameBox = 100;
constexpr int kSaveFileList = 101;
constexpr int kSaveDirectoryList = 102;
constexpr int kSaveDirectoryText = 103;
