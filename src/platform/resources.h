// The program's resources: the resource script compiled into the program
// (dialogs, accelerator tables, icons), menus and cursors.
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

#include "platform/win_types.h"

#include <string>

HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
int TranslateAccelerator(HWND hwnd, HACCEL accelerators, MSG* msg);

// The system menu of a window with WS_SYSMENU; items added here send
// WM_SYSCOMMAND with their id. Greying SC_CLOSE keeps the window from closing
// through the menu, its close button and Alt+F4.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
UINT EnableMenuItem(HMENU menu, UINT id, UINT flags);
int GetMenuItemCount(HMENU menu);

// Gives a name a number in every resource script read afterwards (the
// program names its shared control ids once, in code, and the scripts use the
// names).
void DefineResourceSymbol(const std::string& name, DWORD value);

// Adds the resources of a script text (tests use their own dialogs). Answers
// false and describes the first error when the text does not parse.
bool AddResourceScript(const std::string& text, std::string* error);
