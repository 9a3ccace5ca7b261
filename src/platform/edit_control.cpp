// Edit controls: one line or several, with the messages the program uses.
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstring>

namespace layer {
namespace {

// Makes a QPlainTextEdit when ES_MULTILINE is set, else a QLineEdit. After MakeWidgets exactly one
// of m_line and m_multi is set, and each message answers from whichever one that is.
class EditControl : public Window {
  public:
    using Window::Window;

    void MakeWidgets(QWidget* parentClient) override {
        HWND hwnd = handle;
        if (style & ES_MULTILINE) {
            auto* edit = new QPlainTextEdit(parentClient);
            edit->setReadOnly(style & ES_READONLY);
            edit->setTabChangesFocus(true);
            // The handler captures the handle, not this, and looks the window up on each signal,
            // so a signal arriving after the window is gone notifies nobody.
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd]() {
                if (Window* self = Find(hwnd))
                    Notify(self, EN_CHANGE);
            });
            m_multi = edit;
            frame = client = edit;
            // Signals are blocked while the initial text is set, so creating the control never
            // sends EN_CHANGE.
            QSignalBlocker quiet(edit);
            SetText(text.c_str());
            return;
        }
        auto* edit = new QLineEdit(parentClient);
        edit->setReadOnly(style & ES_READONLY);
        // The same default limit of 32767 characters applies here and when EM_LIMITTEXT is given
        // 0.
        edit->setMaxLength(kDefaultLimit);
        if (style & ES_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        // The low two style bits choose the alignment; any value other than ES_CENTER or ES_RIGHT
        // keeps the widget's default left alignment.
        if ((style & 0x3) == ES_CENTER)
            edit->setAlignment(Qt::AlignHCenter);
        else if ((style & 0x3) == ES_RIGHT)
            edit->setAlignment(Qt::AlignRight);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd]() {
            if (Window* self = Find(hwnd))
                Notify(self, EN_CHANGE);
        });
        m_line = edit;
        frame = client = edit;
        QSignalBlocker quiet(edit);
        SetText(text.c_str());
    }

    bool TakesHostKeys() const override { return true; }
    void FocusGained(HWND) override { Notify(this, EN_SETFOCUS); }
    void FocusLost(HWND) override { Notify(this, EN_KILLFOCUS); }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            // A null text clears the control.
            SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case WM_GETTEXT:
            return CopyText(Text(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            // The length counts UTF-8 bytes. For example, "é" gives 2.
            return static_cast<LRESULT>(Text().size());
        case EM_SETSEL:
            // The start comes from the low word and the end from the high word, both in bytes.
            SetSelection(LOWORD(static_cast<std::uintptr_t>(lParam)),
                         HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case EM_GETSEL:
            return Selection();
        case EM_LIMITTEXT:
            // EM_LIMITTEXT only affects single-line edits; multi-line ones keep no limit here.
            if (m_line)
                m_line->setMaxLength(wParam == 0 ? kDefaultLimit : static_cast<int>(wParam));
            return 0;
        case EM_REPLACESEL:
            if (m_line)
                m_line->insert(FromBytes(reinterpret_cast<LPCSTR>(lParam)));
            else if (m_multi)
                m_multi->insertPlainText(FromBytes(reinterpret_cast<LPCSTR>(lParam)));
            return 0;
        case WM_GETDLGCODE:
            // A multi-line control also asks for every key, so that dialog handling passes all
            // keys to it.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    static constexpr int kDefaultLimit = 32767;

    std::string Text() const {
        QString value = m_line ? m_line->text() : m_multi->toPlainText();
        return value.toStdString();
    }

    void SetText(LPCSTR value) {
        if (m_line)
            m_line->setText(FromBytes(value));
        else
            m_multi->setPlainText(FromBytes(value));
    }

    // Positions are in bytes of the text; the widget counts characters.
    int ToChars(int bytes) const {
        // For example, with the text "aéb" (4 bytes), 3 bytes gives "aé", which is 2 characters.
        // The clamp keeps negative or oversized counts within the text.
        QByteArray utf8 = (m_line ? m_line->text() : m_multi->toPlainText()).toUtf8();
        return QString::fromUtf8(utf8.left(std::clamp<qsizetype>(bytes, 0, utf8.size()))).size();
    }
    int ToBytes(int chars) const {
        QString value = m_line ? m_line->text() : m_multi->toPlainText();
        return static_cast<int>(value.left(chars).toUtf8().size());
    }

    void SetSelection(WORD start, WORD end) {
        if (m_line == nullptr)
            return;
        int length = m_line->text().size();
        // A start of 0xFFFF, which is -1 in a WORD, removes the selection and leaves the caret
        // where it is.
        if (start == 0xFFFF) {
            m_line->deselect();
            return;
        }
        int from = std::min(ToChars(start), length);
        // An end of 0xFFFF means the end of the text. Both ends are capped at the text's length in
        // characters.
        int to = end == 0xFFFF ? length : std::min(ToChars(end), length);
        // Equal ends place the caret there with nothing selected.
        if (from == to) {
            m_line->deselect();
            m_line->setCursorPosition(to);
        } else {
            m_line->setSelection(from, to - from);
        }
    }

    LRESULT Selection() const {
        if (m_line == nullptr)
            return 0;
        // With no selection, start and end are both the caret. Both are turned back into bytes and
        // packed with start in the low word and end in the high word.
        int start = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        int end = m_line->hasSelectedText() ? m_line->selectionEnd() : m_line->cursorPosition();
        return MAKELONG(static_cast<WORD>(ToBytes(start)), static_cast<WORD>(ToBytes(end)));
    }

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
};

} // namespace

std::unique_ptr<Window> MakeEditControl(WindowClass* cls, HWND hwnd) {
    return std::make_unique<EditControl>(cls, hwnd);
}

} // namespace layer
