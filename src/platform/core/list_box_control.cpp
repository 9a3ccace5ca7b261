// List boxes: a list of strings with one selected row, or several
// (LBS_MULTIPLESEL), moved through with the keys the list is given.
#include "platform/core/list_box_control.h"

#include "platform/core/controls.h"
#include "platform/core/driver_loader.h"
#include "platform/core/string_list.h"
#include "platform/core/window.h"
#include "platform/host/process.h"

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

// The strings live in m_strings, built on the window's list state, and every valid row is used as
// an index into list.selected. Changes the program makes go to the driver through Mirror and
// MirrorList; changes the user makes come back through UserEdited.
class ListBoxControl : public Window {
  public:
    explicit ListBoxControl(WindowClass* cls) : Window(cls), m_strings(list) {}

    // LBS_SORT is read once here and decides whether added strings keep sorted order.
    void InitState() override { m_strings.SetSorted((style & LBS_SORT) != 0); }

    // A list that takes the focus with no caret puts it on its first row
    // (drawn as the focus frame, nothing selected): the arrows move on from there.
    void FocusGained(HWND) override {
        if (list.caret < 0 && m_strings.Count() > 0) {
            list.caret = 0;
            Mirror(this, kChangeSelection);
        }
        Notify(this, LBN_SETFOCUS);
    }
    void FocusLost(HWND) override { Notify(this, LBN_KILLFOCUS); }

    // A list box is a whole number of rows high, unless the program asked
    // otherwise: its height drops to the last row it shows whole.
    void FitSize(int&, int& height) const override {
        if (style & LBS_NOINTEGRALHEIGHT)
            return;
        ControlMetrics metrics = CurrentDriver().Controls(font);
        int border = 2 * metrics.listFrame;
        int rows = (height - border) / std::max(1, metrics.listRowHeight);
        if (rows > 0)
            height = rows * metrics.listRowHeight + border;
    }

    // A selection report whose length differs from the current row count no longer fits the list
    // and is dropped. LBN_SELCHANGE is sent only when the selection flags change, not when only
    // the caret moves.
    void UserEdited(const ControlEdit& change) override {
        switch (change.kind) {
        case ControlEdit::Kind::ListSelected:
            if (static_cast<int>(change.selected.size()) != m_strings.Count())
                return;
            if (change.selected != list.selected || change.row != list.caret) {
                bool selectionChanged = change.selected != list.selected;
                list.selected = change.selected;
                list.caret = m_strings.Valid(change.row) ? change.row : -1;
                if (selectionChanged)
                    NotifyUser(LBN_SELCHANGE);
            }
            return;
        case ControlEdit::Kind::ListScrolled:
            // The top row is kept within 0 to the last row, or 0 for an empty list.
            list.top = std::clamp(change.row, 0, std::max(0, m_strings.Count() - 1));
            return;
        case ControlEdit::Kind::DoubleClicked:
            NotifyUser(LBN_DBLCLK);
            return;
        default:
            return;
        }
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // wParam carries a row; a -1 passed through WPARAM comes back as -1 here.
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
        case LB_ADDSTRING:
            return Inserted(m_strings.Add(TextOf(lParam)));
        case LB_INSERTSTRING:
            return Inserted(m_strings.Insert(index, TextOf(lParam)));
        case LB_DELETESTRING:
            if (!m_strings.Valid(index))
                return LB_ERR;
            m_strings.Remove(index);
            MirrorList(this, ListChange{ListChange::Kind::Removed, index});
            // Answers the number of rows left.
            return m_strings.Count();
        case LB_RESETCONTENT:
            m_strings.Clear();
            MirrorList(this, ListChange{ListChange::Kind::Reset, 0});
            return 0;
        case LB_GETCOUNT:
            return m_strings.Count();
        case LB_GETCURSEL:
            // In a list of several selections this answers the caret's row (0 when there is none),
            // not a selection.
            if (Multiple())
                return std::max(0, list.caret);
            return SelectedRow();
        case LB_SETCURSEL:
            if (Multiple())
                return LB_ERR;
            SelectOnly(m_strings.Valid(index) ? index : -1);
            // -1 clears the selection and answers 0. Any other invalid row also clears it but
            // answers LB_ERR, as index 7 in a list of 5 does.
            return m_strings.Valid(index) ? index : (index == -1 ? 0 : LB_ERR);
        case LB_GETTEXT: {
            if (!m_strings.Valid(index))
                return LB_ERR;
            const std::string& item = m_strings.At(index);
            // Copies the whole string with its NUL, so the buffer must hold length+1 bytes. A null
            // buffer just answers the length.
            if (auto* buffer = reinterpret_cast<LPSTR>(lParam))
                std::memcpy(buffer, item.c_str(), item.size() + 1);
            return static_cast<LRESULT>(item.size());
        }
        case LB_GETTEXTLEN:
            return m_strings.Valid(index) ? static_cast<LRESULT>(m_strings.At(index).size())
                                          : LB_ERR;
        case LB_GETSELCOUNT:
            return MultipleOrExtended()
                       ? static_cast<LRESULT>(std::count(list.selected.begin(),
                                                         list.selected.end(), true))
                       : LB_ERR;
        case LB_GETSELITEMS: {
            if (!MultipleOrExtended())
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int count = 0;
            // wParam is the capacity of out, and count grows only when out is not null, so a null
            // out answers 0.
            for (int row = 0; row < m_strings.Count() && count < static_cast<int>(wParam); ++row)
                if (list.selected[static_cast<std::size_t>(row)] && out != nullptr)
                    out[count++] = row;
            return count;
        }
        case LB_SETSEL: {
            if (!MultipleOrExtended())
                return LB_ERR;
            // A target of -1 sets or clears every row.
            int target = static_cast<int>(lParam);
            if (target != -1 && !m_strings.Valid(target))
                return LB_ERR;
            for (int row = 0; row < m_strings.Count(); ++row)
                if (target == -1 || row == target)
                    list.selected[static_cast<std::size_t>(row)] = wParam != 0;
            Mirror(this, kChangeSelection);
            return 0;
        }
        case LB_GETSEL:
            return m_strings.Valid(index) ? (list.selected[static_cast<std::size_t>(index)] ? 1 : 0)
                                          : LB_ERR;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            int found = m_strings.Find(index, TextOf(lParam), message == LB_FINDSTRINGEXACT);
            if (found < 0)
                return LB_ERR;
            // In a list of several selections LB_SELECTSTRING only finds the row and selects
            // nothing.
            if (message == LB_SELECTSTRING && !Multiple())
                SelectOnly(found);
            return found;
        }
        case LB_SETTABSTOPS: {
            // Tab stops are replaced, not added to; a null array or a count of 0 leaves none.
            list.tabStops.clear();
            auto* stops = reinterpret_cast<const int*>(lParam);
            for (WPARAM i = 0; stops != nullptr && i < wParam; ++i)
                list.tabStops.push_back(stops[i]);
            Mirror(this, kChangeTabStops);
            return TRUE;
        }
        case LB_GETTOPINDEX:
            return list.top;
        case LB_SETTOPINDEX:
            if (!m_strings.Valid(index))
                return LB_ERR;
            list.top = index;
            Mirror(this, kChangeSelection);
            return 0;
        case WM_KEYDOWN:
            MoveCaretByKey(wParam);
            return 0;
        case WM_CHAR:
            CharTyped(static_cast<char>(wParam));
            return 0;
        case WM_GETDLGCODE:
            // The arrows and characters come to the list instead of moving the dialog's focus.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    bool Multiple() const { return (style & LBS_MULTIPLESEL) != 0; }
    bool MultipleOrExtended() const { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    void NotifyUser(WORD code) {
        if (style & LBS_NOTIFY)
            Notify(this, code);
    }

    LRESULT Inserted(int index) {
        MirrorList(this, ListChange{ListChange::Kind::Inserted, index});
        return index;
    }

    int SelectedRow() const {
        auto it = std::find(list.selected.begin(), list.selected.end(), true);
        return it == list.selected.end() ? static_cast<int>(LB_ERR)
                                         : static_cast<int>(it - list.selected.begin());
    }

    // At least 1, even for a list shorter than one row.
    int RowsShown() const {
        ControlMetrics metrics = CurrentDriver().Controls(font);
        int height = rect.bottom - rect.top - 2 * metrics.listFrame;
        return std::max(1, height / std::max(1, metrics.listRowHeight));
    }

    // Scrolls as little as possible. Example: top 0, 5 rows shown, caret 7: top becomes 3, so rows
    // 3 to 7 show.
    void ShowCaret() {
        if (list.caret < 0)
            return;
        int rows = RowsShown();
        if (list.caret < list.top)
            list.top = list.caret;
        else if (list.caret >= list.top + rows)
            list.top = list.caret - rows + 1;
    }

    // One row selected (none for -1), the caret on it, shown.
    void SelectOnly(int row) {
        std::fill(list.selected.begin(), list.selected.end(), false);
        if (row >= 0)
            list.selected[static_cast<std::size_t>(row)] = true;
        list.caret = row;
        ShowCaret();
        Mirror(this, kChangeSelection);
    }

    // The caret moves to a row; in a list of one selection the selection
    // moves with it, as the user sees it.
    void MoveCaretTo(int row) {
        // An empty list ignores every key. The target row is clamped, so paging past either end
        // stops at the first or last row.
        if (m_strings.Count() == 0)
            return;
        row = std::clamp(row, 0, m_strings.Count() - 1);
        if (Multiple()) {
            list.caret = row;
            ShowCaret();
            Mirror(this, kChangeSelection);
            return;
        }
        // Found before SelectOnly changes the selection, so LBN_SELCHANGE goes out only when the
        // row differs.
        bool changed = SelectedRow() != row;
        SelectOnly(row);
        if (changed)
            NotifyUser(LBN_SELCHANGE);
    }

    void MoveCaretByKey(WPARAM key) {
        int caret = list.caret;
        // One row fewer than shown, so a row stays on screen across a page: 10 rows shown give a
        // page of 9.
        int page = std::max(1, RowsShown() - 1);
        switch (key) {
        case VK_UP:
            // With no caret, Up goes to the first row and Page Down to row page.
            MoveCaretTo(caret < 0 ? 0 : caret - 1);
            break;
        case VK_DOWN:
            MoveCaretTo(caret + 1);
            break;
        case VK_PRIOR:
            MoveCaretTo(caret - page);
            break;
        case VK_NEXT:
            MoveCaretTo(caret < 0 ? page : caret + page);
            break;
        case VK_HOME:
            MoveCaretTo(0);
            break;
        case VK_END:
            MoveCaretTo(m_strings.Count() - 1);
            break;
        default:
            break;
        }
    }

    // A space toggles the caret's row of a list of several selections; other
    // characters find the row that begins with what was typed.
    void CharTyped(char c) {
        if (c == ' ' && Multiple()) {
            if (!m_strings.Valid(list.caret))
                return;
            // A vector<bool> gives a proxy reference, which toggles the flag in place.
            std::vector<bool>::reference flag = list.selected[static_cast<std::size_t>(list.caret)];
            flag = !flag;
            Mirror(this, kChangeSelection);
            NotifyUser(LBN_SELCHANGE);
            return;
        }
        // Control characters are ignored.
        if (static_cast<unsigned char>(c) < 0x20)
            return;
        // TypeAhead is given the rows, the caret and the tick count. A row it finds becomes the
        // caret, and in a single-selection list also the selection.
        int found = m_typeAhead.Find(m_strings, list.caret, c, GetTickCount());
        if (found >= 0)
            MoveCaretTo(found);
    }

    StringList m_strings;
    TypeAhead m_typeAhead;
};

} // namespace

std::unique_ptr<Window> MakeListBoxControl(WindowClass* cls) {
    return std::make_unique<ListBoxControl>(cls);
}

} // namespace layer
