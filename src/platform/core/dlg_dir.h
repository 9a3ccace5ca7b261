// Directory list boxes: a list box (or a drop-down combo box) filled with the
// files of a directory, its subdirectories as "[name]" (the parent as "[..]")
// and the drives as "[-c-]", with a static showing the directory. Listing a
// directory makes it the current directory.
#pragma once

#include "platform/win_types.h"

#include <string>

constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_DRIVES = 0x4000;
constexpr UINT DDL_EXCLUSIVE = 0x8000;

// Lists "[directory/]pattern" (both separators, drive prefixes; a bare directory
// lists all its entries): changes to the directory, fills the list (id 0: none)
// and sets the static (id 0: none) to the directory's path. The request keeps only
// the pattern afterwards. Answers 0, changing nothing, when the directory cannot
// be entered.
int DlgDirList(HWND dialog, std::string& request, int listId, int staticId, UINT fileType);
int DlgDirListComboBox(HWND dialog, std::string& request, int comboId, int staticId, UINT fileType);

// The list's selection as a name: "sub/" for "[sub]", "c:" for "[-c-]" (both
// answer TRUE), or the file's name (FALSE). Empty and FALSE with no selection.
BOOL DlgDirSelect(HWND dialog, std::string& selection, int listId);
BOOL DlgDirSelectComboBox(HWND dialog, std::string& selection, int comboId);
