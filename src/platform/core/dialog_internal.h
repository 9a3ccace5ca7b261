// Dialogs inside the core: templates in the Windows 3.x byte layout, dialog
// creation, the modal loop and dialog units.
#pragma once

#include "platform/core/dialog_resource.h"
#include "platform/win_types.h"

namespace layer {

// Reads a template in the Windows 3.x byte layout.
DialogTemplate ReadBinaryTemplate(const BYTE* data);

HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc,
                              LPARAM param);
int RunModalDialog(HWND dialog, HWND owner);
// Puts a dialog over the middle of the window it belongs to, or of the
// screen's work area when that window is not shown; the placing keeps it on
// the screen.
void CentreOverOwner(HWND dialog, HWND owner);

// Dialog base units in pixels of a font: the average character width and the
// character height.
SIZE BaseUnitsOf(const LOGFONT& font);

} // namespace layer
