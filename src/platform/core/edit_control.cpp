// Edit controls: the text and its selection, typed into through the keys the
// control is given, with the messages the program uses.
#include "platform/core/edit_control.h"

#include "platform/core/controls.h"
#include "platform/core/keyboard.h"
#include "platform/core/text_editing.h"
#include "platform/core/window.h"

namespace layer {
namespace {

// The limit a control starts with. EM_LIMITTEXT with 0 also puts it back.
constexpr int kDefaultLimit = 32767;

class EditControl : public Window {
  public:
    // m_editing is bound to the window's edit member and works on it. Its text then serves
    // WM_GETTEXT and WM_GETTEXTLENGTH, and it holds the limit that EM_LIMITTEXT sets.
    explicit EditControl(WindowClass* cls) : Window(cls), m_editing(edit) {}

    // Read-only comes from ES_READONLY in the style. The limit is set before the initial window
    // text is loaded into the editing state.
    void InitState() override {
        m_editing.readOnly = (style & ES_READONLY) != 0;
        edit.limit = kDefaultLimit;
        m_editing.SetText(text);
    }
    void FocusGained(HWND) override { Notify(this, EN_SETFOCUS); }
    void FocusLost(HWND) override { Notify(this, EN_KILLFOCUS); }

    // A change that comes from the view is applied without mirroring it back, since the view
    // already shows it. It still sends EN_MAXTEXT and EN_CHANGE.
    void UserEdited(const ControlEdit& change) override {
        if (change.kind == ControlEdit::Kind::EditChanged)
            Apply(m_editing.Take(change.text, change.caret, change.anchor), false);
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT: {
            // EN_CHANGE goes out only when the text really differs. The view is mirrored in either
            // case.
            bool changed = m_editing.SetText(TextOf(lParam));
            Mirror(this, kChangeText | kChangeSelection);
            if (changed)
                Notify(this, EN_CHANGE);
            return TRUE;
        }
        case WM_GETTEXT:
            return CopyText(edit.text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(edit.text.size());
        case EM_SETSEL:
            // The start is in the low word and the end in the high word, so MAKELONG(0, 0xFFFF)
            // selects the whole text.
            Apply(m_editing.Select(LOWORD(static_cast<std::uintptr_t>(lParam)),
                                   HIWORD(static_cast<std::uintptr_t>(lParam))),
                  true);
            return 0;
        case EM_GETSEL:
            return MAKELONG(static_cast<WORD>(m_editing.SelectionStart()),
                            static_cast<WORD>(m_editing.SelectionEnd()));
        case EM_LIMITTEXT:
            // A zero wParam restores kDefaultLimit instead of setting a limit of zero.
            edit.limit = wParam == 0 ? kDefaultLimit : static_cast<int>(wParam);
            return 0;
        case EM_REPLACESEL:
            Apply(m_editing.ReplaceSelection(TextOf(lParam)), true);
            return 0;
        case WM_KEYDOWN:
            Apply(m_editing.KeyDown(wParam, KeyModifiers(), handle), true);
            return 0;
        case WM_CHAR:
            Apply(m_editing.Char(static_cast<BYTE>(wParam), handle), true);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // The view learns of the change (unless it made it) before the parent does.
    void Apply(const TextEditing::Result& result, bool mirror) {
        // The order is: mirror the changed parts to the view, then send EN_MAXTEXT when the limit
        // cut the input, then send EN_CHANGE.
        if (mirror && (result.textChanged || result.selectionChanged))
            Mirror(this, (result.textChanged ? kChangeText : 0u) |
                             (result.selectionChanged ? kChangeSelection : 0u));
        if (result.full)
            Notify(this, EN_MAXTEXT);
        if (result.textChanged)
            Notify(this, EN_CHANGE);
    }

    TextEditing m_editing;
};

} // namespace

std::unique_ptr<Window> MakeEditControl(WindowClass* cls) {
    return std::make_unique<EditControl>(cls);
}

} // namespace layer
