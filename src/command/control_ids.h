// Control ids that the program's code, its resource scripts and the tests
// share, each named once here. The scripts know them by the names that
// DefineControlSymbols gives them (IDC_PARAMETERS, IDC_FILES, IDC_DIRECTORY,
// IDC_HELP).
#pragma once

// The Parameters box of a utility dialog.
constexpr int kParametersBox = 940;
// The file list and the static that shows its directory (utility dialogs and
// the command bar).
constexpr int kFileList = 300;
constexpr int kFileListDirectory = 240;
// The Help button of the dialogs and the command bar.
constexpr int kHelpButton = 400;

// Makes the names known to resource scripts; called once at start-up, before
// any resource is read.
void DefineControlSymbols();
