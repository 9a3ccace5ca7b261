// The file-type list that the grep and find dialogs offer: the key names of
// section "FileTypes" of "vesk.ini" ("*.c=" stores the type *.c), and the Add
// File Type dialog that adds one.
#pragma once

#include "platform/win_types.h"

// The type combo box of the grep and find dialogs, and the button that opens
// the Add File Type dialog.
constexpr int kFileTypeCombo = 1260;
constexpr int kAddTypeButton = 1250;
// The edit of the Add File Type dialog.
constexpr int kFileTypeEdit = 1250;

// Fills a combo box with the file types and selects the first.
void FillFileTypes(HWND combo);

// Runs the Add File Type dialog, owned by owner; OK stores the type typed.
void RunAddFileType(HWND owner);

// The Add File Type dialog's procedure (resource ADDTYPE).
BOOL ADDTYPE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
