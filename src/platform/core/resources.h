// The program's resources: the resource scripts compiled into the program
// (dialogs, accelerator tables, icons). A script is read when a resource it
// declares is first asked for, so a run reads only the scripts it uses.
//
// The script is plain text, read like an .rc file:
//
//   // a dialog: name, number, position and size in dialog units
//   CAT 1 DIALOG 0, 0, 220, 150
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   CAPTION "Vesk - cat"
//   BEGIN
//       LTEXT           "&Parameters:", -1, 8, 8, 60, 8
//       EDITTEXT        940, 8, 18, 204, 12, ES_AUTOHSCROLL
//       LISTBOX         300, 8, 44, 120, 80, LBS_SORT | WS_VSCROLL
//       DEFPUSHBUTTON   "OK", IDOK, 140, 44, 72, 14
//       CONTROL         "&New Window", 580, "button", BS_CHECKBOX | WS_TABSTOP, 8, 130, 60, 10
//   END
//
//   VeskAccels ACCELERATORS
//   BEGIN
//       VK_NEXT, 1030, VIRTKEY, ALT
//   END
//
//   VeskIcon ICON "vesk.xpm"
//
// Item statements and their implied styles follow the .rc conventions (LTEXT,
// RTEXT, CTEXT, EDITTEXT, PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX,
// RADIOBUTTON, AUTORADIOBUTTON, GROUPBOX, LISTBOX, COMBOBOX, ICON, CONTROL);
// styles are names or numbers joined with "|", "NOT name" removes an implied
// style. Names compare without regard to case.
#pragma once

#include "platform/core/driver.h"
#include "platform/core/resource_script.h"
#include "platform/win_types.h"

#include <string>

HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// Gives a name a number in every resource script read afterwards (the
// program names its shared control ids once, in code, and the scripts use the
// names).
void DefineResourceSymbol(const std::string& name, DWORD value);

// Adds the resources of a script text (tests use their own dialogs). Answers
// false and describes the first error when the text does not parse.
bool AddResourceScript(const std::string& text, std::string* error);

namespace layer {

// A dialog by name (or number, as MAKEINTRESOURCE); null when none.
const DialogTemplate* FindDialogTemplate(LPCSTR name);
const AcceleratorTable* FindAcceleratorTable(LPCSTR name);
// The picture behind an icon handle.
const IconData* IconOf(HICON icon);

} // namespace layer
