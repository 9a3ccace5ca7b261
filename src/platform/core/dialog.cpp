// Dialogs: creation from templates, the modal loop, the dialog keys and the
// helpers that address controls by id.
#include "platform/core/dialog.h"

#include "platform/core/button_control.h"
#include "platform/core/controls.h"
#include "platform/core/dialog_internal.h"
#include "platform/core/driver_loader.h"
#include "platform/core/resources.h"
#include "platform/core/user_feedback.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace layer {
namespace {

// Builds dialogs from named or binary templates, runs the modal loop and routes the dialog keys.
// CreateDialogFromTemplate turns dialog units into pixels of the dialog's font, creates a
// DialogWindow and each control as its child, then sends WM_INITDIALOG; RunModalDialog disables
// the owner and pumps messages through IsDialogMessage until EndDialog sets the window's ended
// flag. IsDialogMessage hands Tab, arrows, Enter, Escape and mnemonics to helpers that use each
// control's WM_GETDLGCODE answer, with the order of the dialog's children as the tab and group
// order. The remaining functions find controls by id and read or write them through messages.
class DialogWindow : public Window {
  public:
    using Window::Window;

    // Stays null until every control exists, so messages sent while the dialog is being built take
    // the default path.
    DLGPROC dialogProc = nullptr;
    // Set by EndDialog; RunModalDialog checks it before each wait and then returns result.
    bool ended = false;
    int result = 0;

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (dialogProc != nullptr) {
            // The procedure's answer is final when it handled the message; for WM_INITDIALOG it is
            // returned as is, TRUE asking CreateDialogFromTemplate to focus the first tab stop.
            BOOL handled = dialogProc(handle, message, wParam, lParam);
            if (handled || message == WM_INITDIALOG)
                return handled;
        } else if (message == WM_INITDIALOG) {
            // With no procedure the first tab stop gets the focus.
            return TRUE;
        }
        switch (message) {
        case WM_CLOSE: {
            // Closing a dialog is its Cancel.
            HWND cancel = GetDlgItem(handle, IDCANCEL);
            // The Cancel command is posted whether or not an IDCANCEL control exists.
            PostMessage(handle, WM_COMMAND, IDCANCEL, MAKELONG(HwndToWord(cancel), BN_CLICKED));
            return 0;
        }
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }
};

std::unique_ptr<Window> MakeDialogWindow(WindowClass* cls) {
    return std::make_unique<DialogWindow>(cls);
}

DialogWindow* FindDialog(HWND hwnd) {
    Window* window = Find(hwnd);
    // Any other window, or an unknown handle, gives null, which EndDialog and the modal loop take
    // as no dialog.
    return window != nullptr && window->cls->builtin == Builtin::Dialog
               ? static_cast<DialogWindow*>(window)
               : nullptr;
}

// Dialog units to pixels of the dialog's font.
struct Units {
    // Base units from BaseUnitsOf, in pixels: a horizontal dialog unit is a quarter of x and a
    // vertical one an eighth of y.
    int x;
    int y;
    // Both round to the nearest pixel: with x 7, 10 units give (70 + 2) / 4 = 18; with y 13, 10
    // units give (130 + 4) / 8 = 16.
    int ToX(int du) const { return (du * x + 2) / 4; }
    int ToY(int du) const { return (du * y + 4) / 8; }
};

Units UnitsOf(const LOGFONT& font) {
    SIZE units = BaseUnitsOf(font);
    return Units{units.cx, units.cy};
}


// Single-byte class codes from binary templates; any other code gives an empty name.
std::string PredefinedClass(BYTE code) {
    switch (code) {
    case 0x80:
        return "button";
    case 0x81:
        return "edit";
    case 0x82:
        return "static";
    case 0x83:
        return "listbox";
    case 0x85:
        return "combobox";
    default:
        return "";
    }
}

// Reads a binary template in place, little-endian; the data must hold every field the template's
// counts and flags call for.
class ByteReader {
  public:
    explicit ByteReader(const BYTE* data) : m_p(data) {}
    BYTE Byte() { return *m_p++; }
    int Word() {
        // Words are signed: bytes FF FF read as -1, so coordinates and ids can be negative.
        auto value = static_cast<std::int16_t>(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return value;
    }
    DWORD Dword() {
        DWORD value = static_cast<DWORD>(m_p[0]) | (static_cast<DWORD>(m_p[1]) << 8) |
                      (static_cast<DWORD>(m_p[2]) << 16) | (static_cast<DWORD>(m_p[3]) << 24);
        m_p += 4;
        return value;
    }
    std::string String() {
        // Strings are nul-terminated and the terminator is skipped along with them.
        std::string text(reinterpret_cast<const char*>(m_p));
        m_p += text.size() + 1;
        return text;
    }
    // Lets the item reader tell a class code, 0x80 and up, from the first character of a class
    // name.
    BYTE PeekByte() const { return *m_p; }

  private:
    const BYTE* m_p;
};

std::vector<Window*> Controls(const Window* dialog) {
    // Kept in the order of the dialog's children, which serves as the tab, group and mnemonic
    // order; handles Find does not know are left out.
    std::vector<Window*> controls;
    for (HWND child : dialog->children)
        if (Window* window = Find(child))
            controls.push_back(window);
    return controls;
}

// The place of a control among a dialog's controls, -1 when it is none of them.
int IndexOf(const std::vector<Window*>& controls, HWND control) {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->handle == control)
            return static_cast<int>(i);
    return -1;
}

bool CanFocus(const Window* control) {
    // Only the control's own style bits count, not its parent's.
    return (control->style & WS_VISIBLE) && !(control->style & WS_DISABLED);
}

LRESULT DialogCode(const Window* control) {
    return SendMessage(control->handle, WM_GETDLGCODE, 0, 0);
}

// Focus moved by the keyboard selects an edit's text, as the desktop does.
void FocusFromKeyboard(const Window* control) {
    SetFocus(control->handle);
    if (DialogCode(control) & DLGC_HASSETSEL) {
        // Both messages get start 0 and end 0xFFFF packed in lParam, covering the whole text.
        UINT message = control->cls->builtin == Builtin::ComboBox ? CB_SETEDITSEL : EM_SETSEL;
        SendMessage(control->handle, message, 0, MAKELONG(0, 0xFFFF));
    }
}

// Returns the lowercased character after the first single '&', skipping '&&' pairs: in "Save &&
// &Quit" it is 'q'; a trailing '&' or none gives '\0'.
char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return '\0';
}

// Alt+letter (or a letter while a button has the focus): the control whose text
// carries the mnemonic, or the control after a label that carries it (a push
// button after its label is pressed).
bool ActivateMnemonic(Window* dialog, char letter) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::vector<Window*> controls = Controls(dialog);
    if (controls.empty() || letter == '\0')
        return false;
    // The search starts after the focused control and wraps, so pressing a shared letter again
    // moves on: with four controls and the focus on index 2 the order is 3, 0, 1, 2; with the
    // focus elsewhere it starts at 0.
    std::size_t start = 0;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->handle == GetFocus())
            start = i + 1;
    for (std::size_t step = 0; step < controls.size(); ++step) {
        std::size_t index = (start + step) % controls.size();
        Window* control = controls[index];
        if (!CanFocus(control) || MnemonicOf(control->text) != letter)
            continue;
        // A label passes its mnemonic to the next focusable non-static control after it, with no
        // wrap; when there is none the key still counts as handled.
        if (DialogCode(control) & DLGC_STATIC) {
            for (std::size_t next = index + 1; next < controls.size(); ++next) {
                Window* target = controls[next];
                if (!CanFocus(target) || (DialogCode(target) & DLGC_STATIC))
                    continue;
                // A label's mnemonic works its control: a push button is
                // pressed, as by its own mnemonic; anything else takes the focus.
                ButtonKind targetKind = KindOfButton(target);
                if (targetKind == ButtonKind::Push || targetKind == ButtonKind::DefaultPush)
                    ClickButton(target);
                else
                    FocusFromKeyboard(target);
                return true;
            }
            return true;
        }
        // Every control that is not a push button takes the focus and is then passed to
        // ClickButton; a push button is clicked without moving the focus.
        ButtonKind kind = KindOfButton(control);
        if (kind != ButtonKind::Push && kind != ButtonKind::DefaultPush)
            SetFocus(control->handle);
        ClickButton(control);
        return true;
    }
    return false;
}

// Enter presses the focused push button of this dialog, else the first default push button, else
// the IDOK control; the command carries that button's id, or IDOK when it was found by id or not
// at all.
void PressDefault(Window* dialog) {
    Window* focus = Find(GetFocus());
    Window* target = nullptr;
    int id = IDOK;
    if (focus != nullptr && focus->parent == dialog->handle &&
        (KindOfButton(focus) == ButtonKind::Push ||
         KindOfButton(focus) == ButtonKind::DefaultPush)) {
        target = focus;
        id = focus->id;
    } else {
        for (Window* control : Controls(dialog))
            if (KindOfButton(control) == ButtonKind::DefaultPush) {
                target = control;
                id = control->id;
                break;
            }
        if (target == nullptr)
            target = Find(GetDlgItem(dialog->handle, IDOK));
    }
    // A disabled target beeps and sends no command; with no target at all, IDOK is still sent.
    if (target != nullptr && (target->style & WS_DISABLED)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog->handle, WM_COMMAND, static_cast<WPARAM>(id),
                MAKELONG(HwndToWord(target ? target->handle : nullptr), BN_CLICKED));
}

bool HandleDialogKey(Window* dialog, const MSG& msg) {
    Window* focus = Find(msg.hwnd);
    // Focus on the dialog itself, or on a window Find does not know, counts as a control that
    // wants no keys.
    LRESULT code = focus != nullptr && focus != dialog ? DialogCode(focus) : 0;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
            return false;
        // A negative GetKeyState means Shift is down, which walks the tab order backwards.
        if (HWND next = GetNextDlgTabItem(dialog->handle, GetFocus(),
                                          GetKeyState(static_cast<int>(VK_SHIFT)) < 0))
            FocusFromKeyboard(Find(next));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // A control that wants arrows, such as a combo box, keeps them; otherwise they move within
        // the focused control's group.
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
            return false;
        bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog->handle, GetFocus(), previous);
        Window* target = Find(next);
        if (target != nullptr && next != GetFocus()) {
            SetFocus(next);
            // Moving onto an auto radio button also checks it.
            if (KindOfButton(target) == ButtonKind::Radio &&
                (target->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                ClickButton(target);
        }
        return true;
    }
    case VK_RETURN:
        // Only a control that wants every key keeps Enter or Escape.
        if (code & DLGC_WANTALLKEYS)
            return false;
        PressDefault(dialog);
        return true;
    case VK_ESCAPE: {
        if (code & DLGC_WANTALLKEYS)
            return false;
        HWND cancel = GetDlgItem(dialog->handle, IDCANCEL);
        // A disabled Cancel swallows Escape; a missing one still lets IDCANCEL be sent.
        if (cancel != nullptr && !IsWindowEnabled(cancel))
            return true;
        SendMessage(dialog->handle, WM_COMMAND, IDCANCEL, MAKELONG(HwndToWord(cancel), BN_CLICKED));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

SIZE BaseUnitsOf(const LOGFONT& font) {
    Driver& driver = CurrentDriver();
    // The width of the 52 letters divided by 52 is the average character width, rounded and at
    // least 1: 364 pixels give 7; the height is at least 1 too.
    int width = driver.Extent(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 0).cx;
    return SIZE{std::max(1, static_cast<int>(std::lround(width / 52.0))),
                std::max(1, driver.Metrics(font).tmHeight)};
}

// Layout: style dword, item count byte, x, y, cx, cy words, then menu, class and caption strings;
// with DS_SETFONT a point-size word and face name follow. Each item has x, y, cx, cy and id words,
// a style dword, a class code byte or name, its text, and a count byte with that many extra bytes.
DialogTemplate ReadBinaryTemplate(const BYTE* data) {
    ByteReader reader(data);
    DialogTemplate dialog;
    dialog.style = reader.Dword();
    int count = reader.Byte();
    dialog.x = reader.Word();
    dialog.y = reader.Word();
    dialog.cx = reader.Word();
    dialog.cy = reader.Word();
    dialog.menu = reader.String();
    dialog.className = reader.String();
    dialog.caption = reader.String();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.Word();
        dialog.fontName = reader.String();
    }
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate item;
        item.x = reader.Word();
        item.y = reader.Word();
        item.cx = reader.Word();
        item.cy = reader.Word();
        item.id = reader.Word();
        item.style = reader.Dword();
        if (reader.PeekByte() >= 0x80)
            item.className = PredefinedClass(reader.Byte());
        else
            item.className = reader.String();
        item.text = reader.String();
        int extra = reader.Byte();
        for (int e = 0; e < extra; ++e)
            item.extra.push_back(reader.Byte());
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc,
                              LPARAM param) {
    WindowClass* dialogClass = FindClass("#32770");
    LOGFONT font = CurrentDriver().StockFont(SYSTEM_FONT);
    if ((dialogTemplate.style & DS_SETFONT) && !dialogTemplate.fontName.empty()) {
        std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", dialogTemplate.fontName.c_str());
        if (dialogTemplate.pointSize > 0)
            font.lfHeight = -dialogTemplate.pointSize * CurrentDriver().Screen().logPixels / 72;
    }
    Units units = UnitsOf(font);
    POINT origin{0, 0};
    HWND ownerTop = TopLevelOf(owner);
    // The template's position is relative to the owner's client area unless DS_ABSALIGN is set or
    // no known owner exists.
    if (Window* ownerWindow = Find(ownerTop);
        ownerWindow != nullptr && !(dialogTemplate.style & DS_ABSALIGN))
        origin = ClientOriginOnScreen(ownerWindow);
    // The dialog is created hidden and top-level; the template's WS_VISIBLE is honoured only after
    // WM_INITDIALOG.
    DWORD style = dialogTemplate.style & ~(WS_VISIBLE | WS_CHILD);
    HWND hwnd = CreateWindowObject(
        dialogClass, MakeDialogWindow, dialogTemplate.caption.c_str(), style,
        origin.x + units.ToX(dialogTemplate.x), origin.y + units.ToY(dialogTemplate.y),
        units.ToX(dialogTemplate.cx), units.ToY(dialogTemplate.cy), ownerTop, 0,
        GetProgramInstance(), nullptr);
    auto* dialog = FindDialog(hwnd);
    if (dialog == nullptr)
        return nullptr;
    dialog->font = font;
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        WindowClass* cls = FindClass(item.className);
        // An unknown class, a nested dialog, or any control that fails destroys the half-built
        // dialog and returns null.
        if (cls == nullptr || cls->builtin == Builtin::Dialog) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        HWND control =
            CreateWindowObject(cls, cls->factory, item.text.c_str(), item.style | WS_CHILD,
                               units.ToX(item.x), units.ToY(item.y), units.ToX(item.cx),
                               units.ToY(item.cy), hwnd, item.id, GetProgramInstance(), nullptr);
        if (control == nullptr) {
            DestroyWindow(hwnd);
            return nullptr;
        }
    }
    dialog->dialogProc = proc;
    // WM_INITDIALOG carries the first tab stop in wParam; a TRUE answer gives it the focus with
    // its text selected.
    HWND firstTab = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (CallProc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param) &&
        IsWindow(firstTab))
        FocusFromKeyboard(Find(firstTab));
    // The IsWindow checks let a procedure that destroys the dialog during WM_INITDIALOG end
    // creation with a null result.
    if (IsWindow(hwnd) && (dialogTemplate.style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

int RunModalDialog(HWND hwnd, HWND owner) {
    HWND ownerTop = TopLevelOf(owner);
    // EnableWindow answers whether the owner was already disabled; that owner, and a missing one,
    // are left alone at the end, so an outer modal dialog's owner stays disabled.
    BOOL ownerWasDisabled = ownerTop ? EnableWindow(ownerTop, FALSE) : TRUE;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    int result = -1;
    MSG msg;
    for (;;) {
        DialogWindow* dialog = FindDialog(hwnd);
        // A dialog destroyed without EndDialog ends the loop with -1.
        if (dialog == nullptr)
            break;
        // ended is checked before each wait; EndDialog posts WM_NULL so a loop blocked in
        // GetMessage wakes to see it.
        if (dialog->ended) {
            result = dialog->result;
            break;
        }
        // WM_QUIT ends the dialog with -1 and is posted again so the program's own loop quits too.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (ownerTop && !ownerWasDisabled)
        EnableWindow(ownerTop, TRUE);
    // The dialog is destroyed here, not by EndDialog, and the focus returns to the owner after it
    // has been re-enabled.
    DestroyWindow(hwnd);
    ReturnFocusTo(ownerTop);
    return result;
}

void CentreOverOwner(HWND dialog, HWND owner) {
    // Falls back to the screen's work area when the owner is missing, hidden or minimized.
    RECT over = CurrentDriver().Screen().workArea;
    HWND top = TopLevelOf(owner);
    if (top != nullptr && IsWindowVisible(top) && !IsIconic(top))
        GetWindowRect(top, &over);
    RECT own;
    GetWindowRect(dialog, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    // For an area 0 to 800 wide and a 200-pixel dialog, the left edge lands at 300; size and
    // z-order stay.
    SetWindowPos(dialog, nullptr, (over.left + over.right - width) / 2,
                 (over.top + over.bottom - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace layer

using namespace layer;

LONG GetDialogBaseUnits() {
    SIZE units = BaseUnitsOf(CurrentDriver().StockFont(SYSTEM_FONT));
    // Width in the low word, height in the high word.
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

// The instance is ignored; templates are looked up by name alone.
HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateName);
    return dialogTemplate ? CreateDialogFromTemplate(*dialogTemplate, owner, proc, param) : nullptr;
}

HWND CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                          DLGPROC proc) {
    return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE, const void* dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    if (dialogTemplate == nullptr)
        return nullptr;
    // The bytes are parsed into a DialogTemplate of its own, which the dialog is built from.
    DialogTemplate parsed = ReadBinaryTemplate(static_cast<const BYTE*>(dialogTemplate));
    return CreateDialogFromTemplate(parsed, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateName);
    if (dialogTemplate == nullptr)
        return -1;
    // A copy loses WS_VISIBLE so RunModalDialog shows the dialog only after disabling the owner;
    // -1 comes back when no template is found or creation fails.
    DialogTemplate modal = *dialogTemplate;
    modal.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogFromTemplate(modal, owner, proc, param);
    return dialog ? RunModalDialog(dialog, owner) : -1;
}

int DialogBoxIndirectParam(HINSTANCE, const void* dialogTemplate, HWND owner, DLGPROC proc,
                           LPARAM param) {
    if (dialogTemplate == nullptr)
        return -1;
    DialogTemplate modal = ReadBinaryTemplate(static_cast<const BYTE*>(dialogTemplate));
    modal.style &= ~WS_VISIBLE;
    HWND dialog = CreateDialogFromTemplate(modal, owner, proc, param);
    return dialog ? RunModalDialog(dialog, owner) : -1;
}

BOOL EndDialog(HWND hwnd, int result) {
    DialogWindow* dialog = FindDialog(hwnd);
    if (dialog == nullptr)
        return FALSE;
    // Only marks and hides the dialog; a modal one is destroyed by RunModalDialog, and a modeless
    // one stays until DestroyWindow.
    dialog->ended = true;
    dialog->result = result;
    ShowWindow(hwnd, SW_HIDE);
    PostMessage(nullptr, WM_NULL, 0, 0); // wakes the modal loop
    return TRUE;
}

BOOL IsDialogMessage(HWND hwnd, MSG* msg) {
    Window* dialog = Find(hwnd);
    // Messages for other windows are left to the caller; for the dialog and its descendants this
    // function dispatches them itself and always returns TRUE.
    if (dialog == nullptr || msg == nullptr || (msg->hwnd != hwnd && !IsChild(hwnd, msg->hwnd)))
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (IsSystemMenuKey(msg->wParam)) {
            // The system-menu key asks the focused window for its context menu, with -1 in lParam.
            SendMessage(msg->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg->hwnd), -1);
            return TRUE;
        }
        if (HandleDialogKey(dialog, *msg))
            return TRUE;
        break;
    case WM_SYSKEYDOWN:
        // Alt+F4 posts SC_CLOSE to the dialog.
        if (msg->wParam == VK_F4) {
            PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        }
        break;
    case WM_SYSCHAR:
        if (msg->wParam == ' ') {
            PostMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
            return TRUE;
        }
        // Any other Alt+character is a mnemonic; one no control carries beeps, and the key is
        // consumed either way.
        if (!ActivateMnemonic(dialog, static_cast<char>(msg->wParam)))
            MessageBeep(0);
        return TRUE;
    case WM_CHAR: {
        Window* focus = Find(msg->hwnd);
        bool wantsChars =
            focus != nullptr && focus != dialog && (DialogCode(focus) & DLGC_WANTCHARS);
        // A plain letter or digit works as a mnemonic only when the focused control does not want
        // characters, so a combo box keeps its typing.
        if (!wantsChars && std::isalnum(static_cast<unsigned char>(msg->wParam)) &&
            ActivateMnemonic(dialog, static_cast<char>(msg->wParam)))
            return TRUE;
        break;
    }
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetDlgItem(HWND hwnd, int id) {
    Window* dialog = Find(hwnd);
    if (dialog == nullptr)
        return nullptr;
    // Only direct children are searched, and the first with the id wins.
    for (HWND child : dialog->children)
        if (Window* control = Find(child); control != nullptr && control->id == id)
            return child;
    return nullptr;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // With no such control the buffer is emptied and 0 returned.
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, buffer, size));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char buffer[64] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    char* p = buffer;
    // Leading and trailing spaces are allowed, nothing else: " 42 " gives 42, "4x" and an empty
    // field give 0 with translated FALSE, and "-5" fails unless isSigned.
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    bool ok = end != p && (isSigned || value >= 0);
    while (ok && *end == ' ')
        ++end;
    ok = ok && *end == '\0';
    if (translated != nullptr)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Signed values are printed through int, so 0xFFFFFFFF shows as -1.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    Window* window = Find(dialog);
    if (window == nullptr)
        return FALSE;
    // Every control with an id from firstId to lastId, both included, is set and only checkId ends
    // checked; TRUE comes back even when none is in range.
    for (Window* control : Controls(window))
        if (control->id >= firstId && control->id <= lastId)
            SendMessage(control->handle, BM_SETCHECK,
                        control->id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hwnd, HWND control, BOOL previous) {
    Window* dialog = Find(hwnd);
    if (dialog == nullptr)
        return nullptr;
    std::vector<Window*> controls = Controls(dialog);
    int count = static_cast<int>(controls.size());
    int at = IndexOf(controls, control);
    for (int step = 1; step <= count; ++step) {
        // A control not in the dialog, such as null, starts at the first control going forward or
        // the last going back; otherwise the index wraps: with five controls, going back from
        // index 1 tries 0, then 4, and the control itself comes last.
        int index = at < 0 ? (previous ? count - step : step - 1)
                           : ((at + (previous ? -step : step)) % count + count) % count;
        Window* candidate = controls[static_cast<std::size_t>(index)];
        if ((candidate->style & WS_TABSTOP) && CanFocus(candidate))
            return candidate->handle;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND hwnd, HWND control, BOOL previous) {
    Window* dialog = Find(hwnd);
    if (dialog == nullptr)
        return nullptr;
    std::vector<Window*> controls = Controls(dialog);
    int count = static_cast<int>(controls.size());
    int at = IndexOf(controls, control);
    // An unknown control is returned unchanged.
    if (at < 0)
        return control;
    int first = at;
    // The group runs from the nearest WS_GROUP control at or before this one to just before the
    // next WS_GROUP control; index 0 always starts one.
    while (first > 0 && !(controls[static_cast<std::size_t>(first)]->style & WS_GROUP))
        --first;
    int end = at + 1;
    while (end < count && !(controls[static_cast<std::size_t>(end)]->style & WS_GROUP))
        ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        // Steps wrap inside the group: with WS_GROUP on 2 and 5 and the focus on 3, the group is 2
        // to 4 and going forward tries 4, then 2.
        int index = first + ((at - first + (previous ? -step : step)) % size + size) % size;
        Window* candidate = controls[static_cast<std::size_t>(index)];
        if (CanFocus(candidate) && !(DialogCode(candidate) & DLGC_STATIC))
            return candidate->handle;
    }
    // With no other focusable, non-static control in the group the control itself comes back, and
    // HandleDialogKey then leaves the focus where it is.
    return control;
}
