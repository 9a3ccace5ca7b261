// Combo boxes: an edit field or a fixed field with a list of strings.
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

namespace layer {
namespace {

// A combo box: an edit field (or a fixed field) with a list of strings. The
// drop-down kinds use the toolkit's combo box; the simple kind keeps its list
// open below the field.
class ComboBoxControl : public Window {
  public:
    using Window::Window;

    // A combo box without a kind is a simple one.
    DWORD Type() const { return (style & CBS_TYPEMASK) == 0 ? CBS_SIMPLE : style & CBS_TYPEMASK; }

    // The simple kind stacks a line edit above an always-shown list in a plain container whose
    // focus goes to the edit; the drop-down kinds use a QComboBox, editable only for CBS_DROPDOWN,
    // with a hidden list widget that only backs the StringList. Each signal handler captures the
    // handle rather than this and looks the window up again, so a signal arriving after the window
    // is gone does nothing.
    void MakeWidgets(QWidget* parentClient) override {
        HWND hwnd = handle;
        if (Type() == CBS_SIMPLE) {
            auto* box = new QWidget(parentClient);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            m_edit = new QLineEdit(box);
            m_view = new QListWidget(box);
            // The list never takes the focus, so keys keep going to the edit field.
            m_view->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(m_edit);
            layout->addWidget(m_view, 1);
            box->setFocusProxy(m_edit);
            frame = client = box;
            QObject::connect(m_view, &QListWidget::itemClicked, m_view,
                             [hwnd](QListWidgetItem* item) {
                                 if (auto* self = static_cast<ComboBoxControl*>(Find(hwnd)))
                                     self->UserChose(self->m_view->row(item));
                             });
            QObject::connect(m_view, &QListWidget::itemDoubleClicked, m_view, [hwnd]() {
                if (Window* self = Find(hwnd))
                    Notify(self, CBN_DBLCLK);
            });
        } else {
            auto* combo = new QComboBox(parentClient);
            combo->setEditable(Type() == CBS_DROPDOWN);
            // With NoInsert, Enter in the editable field adds nothing to the items; the list
            // changes only through the program's messages.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(12);
            m_combo = combo;
            m_view = new QListWidget(combo);
            m_view->hide();
            if (combo->isEditable()) {
                // Without a completer the toolkit does not fill in typed text from the items.
                combo->setCompleter(nullptr);
                m_edit = combo->lineEdit();
            }
            frame = client = combo;
            QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int row) {
                if (auto* self = static_cast<ComboBoxControl*>(Find(hwnd)))
                    self->UserChose(row);
            });
        }
        // With CBS_SORT, Add places strings in sorted order; the count of items always comes from
        // m_view, which both kinds keep in step with the strings.
        m_list = std::make_unique<StringList>(m_view, (style & CBS_SORT) != 0);
        if (m_edit != nullptr) {
            m_edit->setMaxLength(kDefaultLimit);
            QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [hwnd]() {
                if (Window* self = Find(hwnd))
                    Notify(self, CBN_EDITCHANGE);
            });
        }
    }

    QWidget* FocusWidget() const override {
        return m_edit ? static_cast<QWidget*>(m_edit) : client.data();
    }
    void AdjustPlacement() override {
        if (m_combo != nullptr)
            m_combo->resize(m_combo->width(), m_combo->sizeHint().height());
    }
    bool TakesHostKeys() const override { return true; }
    void FocusGained(HWND) override { Notify(this, CBN_SETFOCUS); }
    void FocusLost(HWND) override { Notify(this, CBN_KILLFOCUS); }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The cast through intptr_t keeps an index of -1 from the caller as -1.
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            // Once the list holds kComboBoxCapacity items, adding fails with CB_ERRSPACE and
            // nothing changes.
            if (m_list->Count() >= kComboBoxCapacity)
                return CB_ERRSPACE;
            std::string item = Str(lParam);
            // Insert puts an index outside 0..count, such as -1, at the end.
            int row = message == CB_ADDSTRING ? m_list->Add(item) : m_list->Insert(index, item);
            Mirror([&] { m_combo->insertItem(row, FromBytes(item)); });
            // A selection at or after the new row moves down one, so it keeps naming the same
            // string; e.g. selected 2, insert at 1, selected becomes 3.
            if (m_selected >= row)
                ++m_selected;
            return row;
        }
        case CB_DELETESTRING:
            if (!m_list->Valid(index))
                return CB_ERR;
            m_list->Remove(index);
            Mirror([&] { m_combo->removeItem(index); });
            // Deleting the selected row clears the selection, and a selection after it moves up
            // one; the answer is the count left.
            if (m_selected == index)
                m_selected = -1;
            else if (m_selected > index)
                --m_selected;
            return m_list->Count();
        case CB_RESETCONTENT:
            m_list->Clear();
            Mirror([&] { m_combo->clear(); });
            m_selected = -1;
            return CB_OKAY;
        case CB_GETCOUNT:
            return m_list->Count();
        case CB_GETCURSEL:
            return m_selected;
        case CB_SETCURSEL:
            // An invalid index, -1 included, clears the selection and still answers CB_ERR.
            if (!m_list->Valid(index)) {
                Select(-1);
                return CB_ERR;
            }
            Select(index);
            return index;
        case CB_GETLBTEXT:
            if (!m_list->Valid(index))
                return CB_ERR;
            // The string is copied with its terminating zero only when a buffer is given; the
            // answer is the length without the zero either way.
            if (auto* buffer = reinterpret_cast<LPSTR>(lParam))
                std::memcpy(buffer, m_list->At(index).c_str(), m_list->At(index).size() + 1);
            return static_cast<LRESULT>(m_list->At(index).size());
        case CB_GETLBTEXTLEN:
            return m_list->Valid(index) ? static_cast<LRESULT>(m_list->At(index).size()) : CB_ERR;
        case CB_FINDSTRING: {
            // Finds an item that starts with the text, ignoring case, searching after index and
            // wrapping round; -1 searches from the first row.
            int found = m_list->Find(index, Str(lParam), false);
            return found < 0 ? CB_ERR : found;
        }
        case CB_LIMITTEXT:
            if (m_edit)
                m_edit->setMaxLength(wParam == 0 ? kDefaultLimit : static_cast<int>(wParam));
            return TRUE;
        case CB_SETEDITSEL:
            if (m_edit == nullptr)
                return CB_ERR;
            SendEditSelection(lParam);
            return TRUE;
        case CB_GETEDITSEL:
            if (m_edit == nullptr)
                return CB_ERR;
            // The start goes in the low word and the end in the high word; with no selection both
            // are the cursor, e.g. cursor at 4 gives MAKELONG(4, 4).
            return MAKELONG(static_cast<WORD>(m_edit->hasSelectedText() ? m_edit->selectionStart()
                                                                        : m_edit->cursorPosition()),
                            static_cast<WORD>(m_edit->hasSelectedText()
                                                  ? m_edit->selectionEnd()
                                                  : m_edit->cursorPosition()));
        case CB_SHOWDROPDOWN:
            // Only the drop-down kinds have a popup; the simple kind answers TRUE and does
            // nothing.
            if (m_combo) {
                if (wParam)
                    m_combo->showPopup();
                else
                    m_combo->hidePopup();
            }
            return TRUE;
        case WM_SETTEXT:
            SetEditText(Str(lParam));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(EditText(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(EditText().size());
        case WM_GETDLGCODE:
            // Dialog navigation leaves arrows and characters to the combo box; DLGC_HASSETSEL is
            // added only for kinds with an edit field.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_edit ? DLGC_HASSETSEL : 0);
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // The edit field's length limit when none is set, also what CB_LIMITTEXT with zero restores.
    static constexpr int kDefaultLimit = 32767;

    // A null lParam reads as an empty string.
    static std::string Str(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }

    // The toolkit's combo box shows the list; its changes must not move the
    // edit text, which belongs to the program.
    template <class Change> void Mirror(Change change) {
        // The simple kind has no toolkit combo box: its list widget is the StringList's view
        // itself.
        if (m_combo == nullptr)
            return;
        // A change to the combo box's items can replace its edit text, so the text is saved first
        // and put back after; signals are blocked so neither activated nor textEdited reaches the
        // parent.
        QString text = m_edit ? m_edit->text() : QString();
        QSignalBlocker blockCombo(m_combo);
        QSignalBlocker blockEdit(m_edit);
        change();
        m_combo->setCurrentIndex(m_selected);
        if (m_edit)
            m_edit->setText(text);
    }

    std::string EditText() const {
        if (m_edit)
            return m_edit->text().toStdString();
        // Without an edit field the text is the selected item, or empty when nothing is selected.
        return m_list->Valid(m_selected) ? m_list->At(m_selected) : std::string();
    }

    void SetEditText(const std::string& value) {
        if (m_edit) {
            m_edit->setText(FromBytes(value));
        } else {
            // The search is exact but ignores case, starting from the first row; no match gives
            // -1, which clears the selection.
            int found = m_list->Find(-1, value, true);
            Select(found);
        }
    }

    // Every widget is set with its signals blocked, so a selection made by the program sends no
    // CBN_SELCHANGE; the edit text becomes the item, or empty for -1.
    void Select(int row) {
        m_selected = row;
        if (m_combo) {
            QSignalBlocker block(m_combo);
            m_combo->setCurrentIndex(row);
        } else {
            QSignalBlocker block(m_view);
            m_view->setCurrentRow(row);
        }
        if (m_edit) {
            QSignalBlocker block(m_edit);
            m_edit->setText(row >= 0 ? FromBytes(m_list->At(row)) : QString());
        }
    }

    void SendEditSelection(LPARAM lParam) {
        WORD start = LOWORD(static_cast<std::uintptr_t>(lParam));
        WORD end = HIWORD(static_cast<std::uintptr_t>(lParam));
        int length = m_edit->text().size();
        // A start of 0xFFFF removes the selection and leaves the cursor where it is.
        if (start == 0xFFFF) {
            m_edit->deselect();
            return;
        }
        int from = std::min<int>(start, length);
        // An end of 0xFFFF means the end of the text, and both bounds are clamped to its length;
        // e.g. start 2 and end 0xFFFF on "hello" selects 2..5.
        int to = end == 0xFFFF ? length : std::min<int>(end, length);
        // Equal bounds select nothing and put the cursor there.
        if (from == to) {
            m_edit->deselect();
            m_edit->setCursorPosition(to);
        } else {
            m_edit->setSelection(from, to - from);
        }
    }

    void UserChose(int row) {
        // Rows outside the list, such as -1 from the toolkit, are ignored.
        if (!m_list->Valid(row))
            return;
        Select(row);
        // The selection is updated before the parent hears CBN_SELCHANGE, so a CB_GETCURSEL sent
        // in answer sees the new row.
        Notify(this, CBN_SELCHANGE);
    }

    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    QListWidget* m_view = nullptr; // the list (for the drop-down kinds a hidden mirror)
    std::unique_ptr<StringList> m_list;
    // The selected row or -1, kept by the control itself rather than read back from the widgets.
    int m_selected = -1;
};

} // namespace

std::unique_ptr<Window> MakeComboBoxControl(WindowClass* cls, HWND hwnd) {
    return std::make_unique<ComboBoxControl>(cls, hwnd);
}

} // namespace layer
