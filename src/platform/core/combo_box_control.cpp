// Combo boxes: an edit field (CBS_SIMPLE, CBS_DROPDOWN) or a fixed field
// (CBS_DROPDOWNLIST) with a list of strings, always shown (CBS_SIMPLE) or
// dropped down on demand.
#include "platform/core/combo_box_control.h"

#include "platform/core/controls.h"
#include "platform/core/driver_loader.h"
#include "platform/core/keyboard.h"
#include "platform/core/string_list.h"
#include "platform/core/text_editing.h"
#include "platform/core/window.h"
#include "platform/host/process.h"

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

// Keeps a combo box's rows, chosen row, field text and dropped state in the core, and turns both
// program messages and driver-reported user edits into that state. Proc serves the CB_ and text
// messages, UserEdited takes what the driver reports, and KeyDown and CharTyped handle keys; all
// of them route changes through Select, SetDropped and ApplyEdit, which call Mirror with what
// changed and Notify with the CBN_ code for the parent. comboSelected is -1 when no row is chosen
// and is kept in step with inserts and deletes. kDefaultLimit is the edit field's length limit
// until CB_LIMITTEXT sets another.
constexpr int kDefaultLimit = 32767;

class ComboBoxControl : public Window {
  public:
    // The string list and text-editing helpers are built over the base window's list and edit
    // members; Select writes list.selected directly and changes text through m_editing, while
    // FieldText reads edit.text, so both sides must describe the same control.
    explicit ComboBoxControl(WindowClass* cls)
        : Window(cls), m_strings(list), m_editing(edit) {}

    // A combo box without a kind is a simple one.
    DWORD Type() const { return (style & CBS_TYPEMASK) == 0 ? CBS_SIMPLE : style & CBS_TYPEMASK; }
    // Every kind but CBS_DROPDOWNLIST has an edit field; when this is false the edit-selection
    // messages answer CB_ERR and keys skip text editing.
    bool HasEdit() const { return Type() != CBS_DROPDOWNLIST; }

    // The sort setting is read from the style here and handed to m_strings; the edit field starts
    // at kDefaultLimit.
    void InitState() override {
        m_strings.SetSorted((style & CBS_SORT) != 0);
        edit.limit = kDefaultLimit;
    }

    // A drop-down combo box is as high as its field; its list drops below.
    void FitSize(int&, int& height) const override {
        // A simple combo box keeps the height it was given, since its list is always shown inside
        // it; the other kinds take the driver's field height for the control's font.
        if (Type() != CBS_SIMPLE)
            height = CurrentDriver().Controls(font).comboFieldHeight;
    }

    void FocusGained(HWND) override { Notify(this, CBN_SETFOCUS); }
    // The list closes before CBN_KILLFOCUS goes out, so the parent already sees a closed list when
    // it handles the notification.
    void FocusLost(HWND) override {
        SetDropped(false);
        Notify(this, CBN_KILLFOCUS);
    }

    void UserEdited(const ControlEdit& change) override {
        switch (change.kind) {
        case ControlEdit::Kind::EditChanged:
            // Take merges the driver's text, caret and anchor; CBN_EDITCHANGE goes out only when
            // the text itself changed, not for a caret or selection move alone, and never for a
            // fixed field.
            if (HasEdit() && m_editing.Take(change.text, change.caret, change.anchor).textChanged)
                Notify(this, CBN_EDITCHANGE);
            return;
        case ControlEdit::Kind::ComboChose:
            // A row the driver reports that is no longer valid is ignored; a valid one is chosen
            // and notified even when it equals the current row.
            if (m_strings.Valid(change.row)) {
                Select(change.row);
                Notify(this, CBN_SELCHANGE);
            }
            return;
        case ControlEdit::Kind::DroppedChanged:
            // The driver already shows this state, so only the flag changes, with no Mirror as in
            // SetDropped; CBN_DROPDOWN goes out on opening only, and a repeated report of the same
            // state sends nothing.
            if (change.dropped != dropped) {
                dropped = change.dropped;
                if (dropped)
                    Notify(this, CBN_DROPDOWN);
            }
            return;
        case ControlEdit::Kind::DoubleClicked:
            Notify(this, CBN_DBLCLK);
            return;
        default:
            return;
        }
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Most messages carry a row index in wParam; passing through intptr_t keeps a -1 given by
        // the program as -1.
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            // At kComboBoxCapacity rows the insert is refused with CB_ERRSPACE and the list is
            // left as it was.
            if (m_strings.Count() >= kComboBoxCapacity)
                return CB_ERRSPACE;
            std::string item = TextOf(lParam);
            int row = message == CB_ADDSTRING ? m_strings.Add(item) : m_strings.Insert(index, item);
            // A row inserted at or before the chosen one pushes it down: with row 2 chosen, an
            // insert at 1 or 2 makes it 3, while an insert at 3 leaves it 2.
            if (comboSelected >= row)
                ++comboSelected;
            MirrorList(this, ListChange{ListChange::Kind::Inserted, row});
            return row;
        }
        case CB_DELETESTRING:
            if (!m_strings.Valid(index))
                return CB_ERR;
            m_strings.Remove(index);
            // Deleting the chosen row leaves none chosen; deleting one before it moves it up: with
            // 3 chosen, deleting 1 makes it 2, deleting 3 makes it -1, deleting 4 leaves it 3.
            if (comboSelected == index)
                comboSelected = -1;
            else if (comboSelected > index)
                --comboSelected;
            MirrorList(this, ListChange{ListChange::Kind::Removed, index});
            // The answer is the number of rows left.
            return m_strings.Count();
        case CB_RESETCONTENT:
            // The list and the edit field both empty.
            m_strings.Clear();
            MirrorList(this, ListChange{ListChange::Kind::Reset, 0});
            // Select(-1) is what resets comboSelected, the list's selection flags and, with an
            // edit field, its text.
            Select(-1);
            return CB_OKAY;
        case CB_GETCOUNT:
            return m_strings.Count();
        case CB_GETCURSEL:
            return comboSelected;
        case CB_SETCURSEL:
            // An invalid index, -1 included, clears the choice and still answers CB_ERR.
            if (!m_strings.Valid(index)) {
                Select(-1);
                return CB_ERR;
            }
            Select(index);
            return index;
        case CB_GETLBTEXT:
            if (!m_strings.Valid(index))
                return CB_ERR;
            // A null buffer only asks for the length; otherwise the row is copied with its
            // terminating nul, so the buffer needs the returned length plus one bytes.
            if (auto* buffer = reinterpret_cast<LPSTR>(lParam))
                std::memcpy(buffer, m_strings.At(index).c_str(), m_strings.At(index).size() + 1);
            return static_cast<LRESULT>(m_strings.At(index).size());
        case CB_GETLBTEXTLEN:
            return m_strings.Valid(index) ? static_cast<LRESULT>(m_strings.At(index).size())
                                          : CB_ERR;
        case CB_FINDSTRING: {
            // wParam is the row the search starts from; a negative result from the list becomes
            // CB_ERR.
            int found = m_strings.Find(index, TextOf(lParam), false);
            return found < 0 ? CB_ERR : found;
        }
        case CB_LIMITTEXT:
            // A limit of zero means the default, not an empty field.
            edit.limit = wParam == 0 ? kDefaultLimit : static_cast<int>(wParam);
            return TRUE;
        case CB_SETEDITSEL:
            if (!HasEdit())
                return CB_ERR;
            // lParam packs the start in its low word and the end in its high word;
            // FocusFromKeyboard in dialog.cpp sends 0 and 0xFFFF to select the whole text.
            ApplyEdit(m_editing.Select(LOWORD(static_cast<std::uintptr_t>(lParam)),
                                       HIWORD(static_cast<std::uintptr_t>(lParam))));
            return TRUE;
        case CB_GETEDITSEL:
            if (!HasEdit())
                return CB_ERR;
            // Start and end are packed the same way, cut to 16 bits each.
            return MAKELONG(static_cast<WORD>(m_editing.SelectionStart()),
                            static_cast<WORD>(m_editing.SelectionEnd()));
        case CB_SHOWDROPDOWN:
            // Nonzero wParam opens, zero closes; a simple combo box ignores it but still answers
            // TRUE.
            SetDropped(wParam != 0);
            return TRUE;
        case WM_SETTEXT:
            // A fixed field has no free text, so SetFieldText chooses the matching row instead.
            SetFieldText(TextOf(lParam));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(FieldText(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(FieldText().size());
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Keys KeyDown leaves alone, which are Alt combinations other than Up and Down, go on
            // to DefWindowProc; Alt+F4 is one of them.
            if (KeyDown(wParam, message == WM_SYSKEYDOWN))
                return 0;
            return DefWindowProc(handle, message, wParam, lParam);
        case WM_CHAR:
            CharTyped(static_cast<BYTE>(wParam));
            return 0;
        case WM_GETDLGCODE:
            // Claiming arrows and characters keeps the dialog's arrow-key group moves and letter
            // mnemonics away from the combo box; DLGC_HASSETSEL, given only with an edit field,
            // makes keyboard focus select all its text.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (HasEdit() ? DLGC_HASSETSEL : 0);
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    std::string FieldText() const {
        // An edit field's text is whatever it holds; a fixed field shows its chosen row, or
        // nothing when none is chosen.
        if (HasEdit())
            return edit.text;
        return m_strings.Valid(comboSelected) ? m_strings.At(comboSelected) : std::string();
    }

    void SetFieldText(const std::string& value) {
        // With an edit field the text replaces the field without touching the chosen row; a fixed
        // field looks the text up among its rows and chooses the match, a negative result clearing
        // the choice.
        if (HasEdit()) {
            m_editing.SetText(value);
            Mirror(this, kChangeText | kChangeSelection);
        } else {
            Select(m_strings.Find(-1, value, true));
        }
    }

    // The chosen row: the field shows it (an edit field with all of it selected).
    void Select(int row) {
        comboSelected = row;
        list.caret = row;
        // Every flag is cleared first, so at most one row is marked selected.
        std::fill(list.selected.begin(), list.selected.end(), false);
        if (row >= 0)
            list.selected[static_cast<std::size_t>(row)] = true;
        unsigned what = kChangeSelection;
        // Only an edit field takes the row's text; a fixed field's text is read from the row by
        // FieldText.
        if (HasEdit()) {
            m_editing.SetText(row >= 0 ? m_strings.At(row) : std::string());
            what |= kChangeText;
        }
        Mirror(this, what);
    }

    void SetDropped(bool on) {
        // A simple combo box always shows its list; an unchanged state returns early so
        // CBN_DROPDOWN is not sent twice for one opening.
        if (Type() == CBS_SIMPLE || dropped == on)
            return;
        dropped = on;
        Mirror(this, kChangeDropped);
        if (on)
            Notify(this, CBN_DROPDOWN);
    }

    void ApplyEdit(const TextEditing::Result& result) {
        // Only what changed is mirrored; a pure selection move sends no CBN_EDITCHANGE.
        if (result.textChanged || result.selectionChanged)
            Mirror(this, (result.textChanged ? kChangeText : 0u) |
                             (result.selectionChanged ? kChangeSelection : 0u));
        if (result.textChanged)
            Notify(this, CBN_EDITCHANGE);
    }

    void ChooseByKey(int row) {
        // With no rows there is nothing to choose, and the clamp below would have an upper bound
        // of -1.
        if (m_strings.Count() == 0)
            return;
        // Down on the last row clamps to that row, which equals comboSelected, so nothing is
        // chosen or notified.
        row = std::clamp(row, 0, m_strings.Count() - 1);
        if (row == comboSelected)
            return;
        Select(row);
        Notify(this, CBN_SELCHANGE);
    }

    // F4 and Alt+Up or Alt+Down open and close the list; Up and Down choose
    // the row before or after (Down with none chosen the first; Home and End
    // the first and last of a fixed field); other keys edit the field.
    bool KeyDown(WPARAM key, bool alt) {
        // F4 without Alt toggles the list, as Alt+Up and Alt+Down do below.
        if (key == VK_F4 && !alt) {
            SetDropped(!dropped);
            return true;
        }
        if (alt)
            if (key == VK_UP || key == VK_DOWN) {
                SetDropped(!dropped);
                return true;
            }
        // Any other Alt key is reported unhandled so Proc passes it to DefWindowProc.
        if (alt)
            return false;
        switch (key) {
        case VK_UP:
            // With row 0 or none chosen, Up does nothing; Down from none (-1) reaches row 0
            // through ChooseByKey.
            if (comboSelected > 0)
                ChooseByKey(comboSelected - 1);
            return true;
        case VK_DOWN:
            ChooseByKey(comboSelected + 1);
            return true;
        case VK_HOME:
        case VK_END:
            // With an edit field Home and End move the caret instead, through the text editing
            // below.
            if (!HasEdit()) {
                ChooseByKey(key == VK_HOME ? 0 : m_strings.Count() - 1);
                return true;
            }
            break;
        default:
            break;
        }
        if (HasEdit())
            ApplyEdit(m_editing.KeyDown(key, KeyModifiers(), handle));
        // Every non-Alt key counts as handled, including keys a fixed field ignores.
        return true;
    }

    // A fixed field moves to the row that begins with what was typed.
    void CharTyped(BYTE byte) {
        if (HasEdit()) {
            ApplyEdit(m_editing.Char(byte, handle));
            return;
        }
        // Control characters such as Backspace or Enter do not start a type-ahead search.
        if (byte < 0x20)
            return;
        // The search starts from the chosen row and gets the current tick count with the
        // character; a negative result chooses nothing.
        int found = m_typeAhead.Find(m_strings, comboSelected, static_cast<char>(byte),
                                     GetTickCount());
        if (found >= 0)
            ChooseByKey(found);
    }

    // The rows; every index message checks against them with Valid before use.
    StringList m_strings;
    // The edit field's text and selection; every use is behind a HasEdit check.
    TextEditing m_editing;
    // Used only by CharTyped, for a fixed field.
    TypeAhead m_typeAhead;
};

} // namespace

// The factory the control registry gives the combobox class.
std::unique_ptr<Window> MakeComboBoxControl(WindowClass* cls) {
    return std::make_unique<ComboBoxControl>(cls);
}

} // namespace layer
