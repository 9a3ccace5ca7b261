// Message boxes: a dialog built in memory and run modal.
#include "platform/core/message_box.h"

#include "platform/core/controls.h"
#include "platform/core/dialog.h"
#include "platform/core/dialog_internal.h"
#include "platform/core/driver_loader.h"
#include "platform/core/user_feedback.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A button's dialog id and label; an ampersand in the label marks its mnemonic.
struct BoxButton {
    int id;
    const char* text;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
    // Only the bits under MB_TYPEMASK pick the set, listed left to right; MB_OK and any value not
    // listed get a lone OK.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

LPCSTR IconName(UINT type) {
    // Only the bits under MB_ICONMASK count; no icon bits, or a value not listed, gives no icon
    // and a narrower box.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// The box ends with the button pressed; Esc (IDCANCEL) counts only when the
// box has a way to say no, and a lone OK takes it as OK.
BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // lParam is the default button id given to CreateDialogFromTemplate, so that button gets
        // the focus, else the first tab stop. Answering FALSE keeps the dialog from moving the
        // focus set here.
        HWND preferred = GetDlgItem(dialog, static_cast<int>(lParam));
        SetFocus(preferred ? preferred : GetNextDlgTabItem(dialog, nullptr, FALSE));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = CommandId(wParam);
    // A command from any of the box's own controls ends it with that id. E.g. Esc in a Yes/No box
    // finds no IDCANCEL control and no OK, so the box stays open.
    if (GetDlgItem(dialog, id) != nullptr)
        EndDialog(dialog, id);
    else if (id == IDCANCEL && GetDlgItem(dialog, IDOK) != nullptr &&
             GetDlgItem(dialog, IDNO) == nullptr)
        EndDialog(dialog, IDOK);
    // Every WM_COMMAND is taken as handled, even one that ends nothing.
    return TRUE;
}

// Builds the box in dialog units from the measured text.
layer::DialogTemplate BoxTemplate(const std::string& text, const std::string& caption, UINT type,
                                  int* defaultId) {
    layer::Driver& driver = layer::CurrentDriver();
    LOGFONT font = driver.StockFont(SYSTEM_FONT);
    SIZE units = layer::BaseUnitsOf(font);
    // Dialog units are a quarter of the average character width and an eighth of its height,
    // rounded up; e.g. text 150 px wide with cx 8 gives (600+7)/8 = 75 units.
    auto toDuX = [&units](int px) { return (px * 4 + units.cx - 1) / units.cx; };
    auto toDuY = [&units](int px) { return (px * 8 + units.cy - 1) / units.cy; };
    RECT work = driver.Screen().workArea;
    // The text wraps at half the work area's width, which caps how wide the box grows.
    SIZE bounds = driver.Extent(font, text, (work.right - work.left) / 2);
    LPCSTR icon = IconName(type);
    std::vector<BoxButton> buttons = ButtonsOf(type);
    int iconWidth = icon ? 28 : 0;
    int textWidth = toDuX(bounds.cx) + 4;
    // The text is at least 20 units tall beside an icon, matching the icon's height, and one
    // 8-unit line without.
    int textHeight = std::max(toDuY(bounds.cy), icon ? 20 : 8);
    // Buttons are 40 wide with 6 between, so three take 3*46-6 = 132 units.
    int buttonsWidth = static_cast<int>(buttons.size()) * 46 - 6;
    // Adds a 10-unit margin on each side; e.g. no icon, 60-unit text and two buttons give max(64,
    // 86)+20 = 106.
    int width = std::max(iconWidth + textWidth, buttonsWidth) + 20;

    layer::DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    box.caption = caption;
    box.cx = width;
    // Leaves 10 above the text, 10 between text and buttons, 14 for the buttons and 8 below.
    box.cy = textHeight + 42;
    if (icon) {
        layer::DialogItemTemplate item;
        item.className = "static";
        item.text = "#";
        // The icon static's text is "#" and the resource id in decimal; the stock icon names here
        // are integer ids held in pointers.
        item.text += std::to_string(reinterpret_cast<std::uintptr_t>(icon));
        item.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        item.x = 10;
        item.y = 10;
        item.cx = 21;
        item.cy = 20;
        // -1: the icon is never looked up by id.
        item.id = -1;
        box.items.push_back(item);
    }
    layer::DialogItemTemplate label;
    label.className = "static";
    label.text = text;
    // SS_NOPREFIX shows an ampersand in the message as itself rather than as a mnemonic.
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = 10 + iconWidth;
    label.y = 10;
    label.cx = textWidth;
    label.cy = textHeight;
    label.id = kMessageBoxTextId;
    box.items.push_back(label);
    // The buttons are centred as a group under the text.
    int x = (width - buttonsWidth) / 2;
    // A default index past the last button, e.g. MB_DEFBUTTON3 with OK and Cancel, marks no button
    // default and leaves defaultId as the caller set it.
    int defaultIndex = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        layer::DialogItemTemplate button;
        button.className = "button";
        button.text = buttons[i].text;
        bool isDefault = static_cast<int>(i) == defaultIndex;
        button.style =
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button.x = x;
        button.y = textHeight + 20;
        button.cx = 40;
        button.cy = 14;
        button.id = buttons[i].id;
        if (isDefault)
            *defaultId = buttons[i].id;
        box.items.push_back(button);
        x += 46;
    }
    return box;
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // IDOK unless the template marks another default; it reaches WM_INITDIALOG as lParam.
    int defaultId = IDOK;
    layer::DialogTemplate box =
        BoxTemplate(text ? text : "", caption ? caption : "Error", type, &defaultId);
    HWND dialog = layer::CreateDialogFromTemplate(box, owner, MessageBoxProc, defaultId);
    if (dialog == nullptr)
        return 0;
    layer::CentreOverOwner(dialog, owner);
    // Only a box with an icon beeps, with that icon's sound, before it runs.
    if (type & MB_ICONMASK)
        MessageBeep(type & MB_ICONMASK);
    // Blocks until EndDialog and answers the id the box ended with.
    return layer::RunModalDialog(dialog, owner);
}
