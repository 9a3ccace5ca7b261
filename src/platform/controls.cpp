// The standard controls, each a window of the layer backed by a toolkit widget:
// buttons, edits, statics, list boxes and combo boxes with the messages and
// notifications the program uses.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/gdi_internal.h"
#include "platform/resource_internal.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace layer {
namespace {

constexpr int kItemRole = Qt::UserRole + 1; // an item's text as the program gave it

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString FromBytes(LPCSTR text) {
    return QString::fromUtf8(text ? text : "");
}

// List entries sort without regard to case, byte by byte, as the desktop did.
int CompareEntries(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// A list of strings kept as the program gave them; shared by list boxes and the
// lists of combo boxes.
class StringList {
  public:
    StringList(QListWidget* view, bool sorted) : m_view(view), m_sorted(sorted) {}

    int Count() const { return m_view->count(); }
    const std::string& At(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    int Add(const std::string& text) {
        int index = Count();
        if (m_sorted) {
            auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                       [](const std::string& a, const std::string& b) {
                                           return CompareEntries(a, b) < 0;
                                       });
            index = static_cast<int>(it - m_items.begin());
        }
        return Insert(index, text);
    }

    int Insert(int index, const std::string& text) {
        if (index < 0 || index > Count())
            index = Count();
        m_items.insert(m_items.begin() + index, text);
        auto* item = new QListWidgetItem(FromBytes(text));
        m_view->insertItem(index, item);
        return index;
    }

    void Remove(int index) {
        m_items.erase(m_items.begin() + index);
        delete m_view->takeItem(index);
    }

    void Clear() {
        m_items.clear();
        m_view->clear();
    }

    int Find(int after, const std::string& text, bool exact) const {
        int count = Count();
        for (int step = 1; step <= count; ++step) {
            int index = (after + step + count) % count;
            if (after < 0)
                index = step - 1;
            const std::string& item = At(index);
            if (exact ? strcasecmp(item.c_str(), text.c_str()) == 0 : StartsWithNoCase(item, text))
                return index;
        }
        return -1;
    }

  private:
    QListWidget* m_view;
    bool m_sorted;
    std::vector<std::string> m_items;
};

// Draws list entries with their TABs expanded to the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    TabStopDelegate(QObject* parent, std::vector<int>* stops)
        : QStyledItemDelegate(parent), m_stops(stops) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem blank = option;
        initStyleOption(&blank, index);
        blank.text.clear();
        QStyle* style = blank.widget ? blank.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &blank, painter, blank.widget);
        QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &blank, blank.widget);
        painter->save();
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            int x = area.left() + PartOffset(parts, i, option.fontMetrics);
            painter->drawText(QRect(x, area.top(), area.right() - x, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        }
        painter->restore();
    }

    // The width an entry takes as drawn, its TABs expanded.
    int DrawnWidth(const QString& text, const QFontMetrics& metrics) const {
        const QStringList parts = text.split(QLatin1Char('\t'));
        int last = static_cast<int>(parts.size()) - 1;
        return PartOffset(parts, last, metrics) + metrics.horizontalAdvance(parts[last]);
    }

  private:
    // The next tab stop after a pixel offset; stops are in dialog units.
    int NextStop(int offset) const {
        int unit = BaseUnitX();
        for (int stop : *m_stops) {
            int pixels = stop * unit / 4;
            if (pixels > offset)
                return pixels;
        }
        int every = (m_stops->size() == 1 ? (*m_stops)[0] : 32) * unit / 4;
        every = std::max(every, 1);
        return (offset / every + 1) * every;
    }

    // Where the part of an entry between its TABs begins.
    int PartOffset(const QStringList& parts, int part, const QFontMetrics& metrics) const {
        int x = 0;
        for (int i = 0; i < part; ++i)
            x = NextStop(x + metrics.horizontalAdvance(parts[i]));
        return x;
    }

    std::vector<int>* m_stops;
};

// ---------------------------------------------------------------- buttons

class LayerCheckBox : public QCheckBox {
  public:
    LayerCheckBox(bool automatic, QWidget* parent) : QCheckBox(parent), m_automatic(automatic) {}

  protected:
    void nextCheckState() override {
        if (m_automatic)
            QCheckBox::nextCheckState();
    }

  private:
    bool m_automatic;
};

class LayerRadioButton : public QRadioButton {
  public:
    LayerRadioButton(bool automatic, QWidget* parent)
        : QRadioButton(parent), m_automatic(automatic) {
        setAutoExclusive(false);
    }

  protected:
    void nextCheckState() override {
        if (m_automatic)
            setChecked(true);
    }

  private:
    bool m_automatic;
};

class ButtonControl : public Window {
  public:
    using Window::Window;

    DWORD Type() const { return style & BS_TYPEMASK; }
    bool Automatic() const {
        return Type() == BS_AUTOCHECKBOX || Type() == BS_AUTO3STATE || Type() == BS_AUTORADIOBUTTON;
    }
    ButtonKind Kind() const {
        switch (Type()) {
        case BS_PUSHBUTTON:
            return ButtonKind::Push;
        case BS_DEFPUSHBUTTON:
            return ButtonKind::DefaultPush;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ButtonKind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ButtonKind::Radio;
        case BS_GROUPBOX:
            return ButtonKind::Group;
        default:
            return ButtonKind::Push;
        }
    }

    void MakeWidgets(QWidget* parentClient) override {
        QWidget* widget = nullptr;
        switch (Kind()) {
        case ButtonKind::Push:
        case ButtonKind::DefaultPush: {
            auto* push = new QPushButton(parentClient);
            push->setAutoDefault(false);
            push->setDefault(Kind() == ButtonKind::DefaultPush);
            widget = push;
            break;
        }
        case ButtonKind::Check: {
            auto* check = new LayerCheckBox(Automatic(), parentClient);
            check->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
            widget = check;
            break;
        }
        case ButtonKind::Radio:
            widget = new LayerRadioButton(Automatic(), parentClient);
            break;
        case ButtonKind::Group:
            widget = new QGroupBox(parentClient);
            break;
        case ButtonKind::None:
            break;
        }
        if ((style & BS_LEFTTEXT) && (Kind() == ButtonKind::Check || Kind() == ButtonKind::Radio))
            widget->setLayoutDirection(Qt::RightToLeft);
        widget->setFocusPolicy(Kind() == ButtonKind::Group ? Qt::NoFocus : Qt::StrongFocus);
        frame = client = widget;
        ShowText();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            HWND hwnd = handle;
            QObject::connect(button, &QAbstractButton::clicked, button, [hwnd]() {
                if (auto* self = static_cast<ButtonControl*>(Find(hwnd)))
                    self->AfterUserClick();
            });
        }
    }

    bool TakesHostKeys() const override { return true; }

    // A push button with the focus looks like the default one, as Enter would
    // press it; once the focus leaves the push buttons, the default one has
    // the look again.
    void FocusGained(HWND) override {
        if (IsPush())
            ForEachPushSibling([this](ButtonControl& button) {
                SetDefaultLook(&button, &button == this);
            });
    }
    void FocusLost(HWND) override {
        if (IsPush())
            ForEachPushSibling([](ButtonControl& button) {
                SetDefaultLook(&button, button.Kind() == ButtonKind::DefaultPush);
            });
    }

    // The toolkit has already applied an automatic button's change.
    void AfterUserClick() {
        if (Type() == BS_AUTORADIOBUTTON)
            UncheckGroupSiblings();
        Notify(this, BN_CLICKED);
    }

    bool IsPush() const { return Kind() == ButtonKind::Push || Kind() == ButtonKind::DefaultPush; }

    template <typename Action> void ForEachPushSibling(Action action) {
        for (HWND child = GetWindow(GetParent(handle), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            Window* window = Find(child);
            if (window != nullptr && window->cls->builtin == Builtin::Button) {
                auto& button = static_cast<ButtonControl&>(*window);
                if (button.IsPush())
                    action(button);
            }
        }
    }

    void Click() {
        auto* button = qobject_cast<QAbstractButton*>(frame.data());
        if (button == nullptr)
            return;
        if (Automatic()) {
            if (Kind() == ButtonKind::Radio)
                button->setChecked(true);
            else if (auto* check = qobject_cast<QCheckBox*>(button))
                check->setCheckState(NextCheckState(check));
        }
        AfterUserClick();
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case BM_GETCHECK:
            return CheckState();
        case BM_SETCHECK:
            SetCheckState(static_cast<int>(wParam));
            return 0;
        case BM_CLICK:
            Click();
            return 0;
        case BM_SETSTYLE:
            SetDefaultLook(this, (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return 0;
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            ShowText();
            return TRUE;
        case WM_GETDLGCODE:
            switch (Kind()) {
            case ButtonKind::Push:
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            case ButtonKind::DefaultPush:
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            case ButtonKind::Radio:
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            case ButtonKind::Group:
                return DLGC_STATIC;
            default:
                return DLGC_BUTTON;
            }
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    static Qt::CheckState NextCheckState(const QCheckBox* check) {
        if (!check->isTristate())
            return check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        switch (check->checkState()) {
        case Qt::Unchecked:
            return Qt::Checked;
        case Qt::Checked:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
        }
    }

    void ShowText() {
        QString shown = FromBytes(text);
        if (auto* button = qobject_cast<QAbstractButton*>(frame.data())) {
            button->setText(shown);
            button->setShortcut(QKeySequence()); // mnemonics are the dialog's business
        } else if (auto* group = qobject_cast<QGroupBox*>(frame.data())) {
            group->setTitle(QString(shown).remove(QLatin1Char('&')));
        }
    }

    int CheckState() const {
        if (auto* check = qobject_cast<QCheckBox*>(frame.data()))
            return check->checkState() == Qt::Checked            ? BST_CHECKED
                   : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                 : BST_UNCHECKED;
        if (auto* radio = qobject_cast<QRadioButton*>(frame.data()))
            return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    void SetCheckState(int state) {
        if (auto* check = qobject_cast<QCheckBox*>(frame.data())) {
            QSignalBlocker block(check);
            check->setCheckState(state == BST_CHECKED         ? Qt::Checked
                                 : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(frame.data())) {
            QSignalBlocker block(radio);
            radio->setChecked(state == BST_CHECKED);
        }
    }

    // An automatic radio button clears the other radio buttons of its group:
    // the controls from the group's first (WS_GROUP) up to the next group.
    void UncheckGroupSiblings() {
        Window* parentWindow = Find(parent);
        if (parentWindow == nullptr)
            return;
        const std::vector<HWND>& siblings = parentWindow->children;
        auto self = std::find(siblings.begin(), siblings.end(), handle);
        if (self == siblings.end())
            return;
        auto first = self;
        while (first != siblings.begin() && !(Find(*first)->style & WS_GROUP))
            --first;
        for (auto it = first; it != siblings.end(); ++it) {
            Window* sibling = Find(*it);
            if (it != first && (sibling->style & WS_GROUP))
                break;
            if (*it != handle && KindOfButton(sibling) == ButtonKind::Radio)
                SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
};

// ---------------------------------------------------------------- edits

class EditControl : public Window {
  public:
    using Window::Window;

    void MakeWidgets(QWidget* parentClient) override {
        HWND hwnd = handle;
        if (style & ES_MULTILINE) {
            auto* edit = new QPlainTextEdit(parentClient);
            edit->setReadOnly(style & ES_READONLY);
            edit->setTabChangesFocus(true);
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [hwnd]() {
                if (Window* self = Find(hwnd))
                    Notify(self, EN_CHANGE);
            });
            m_multi = edit;
            frame = client = edit;
            QSignalBlocker quiet(edit);
            SetText(text.c_str());
            return;
        }
        auto* edit = new QLineEdit(parentClient);
        edit->setReadOnly(style & ES_READONLY);
        edit->setMaxLength(kDefaultLimit);
        if (style & ES_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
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
            SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case WM_GETTEXT:
            return CopyText(Text(), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(Text().size());
        case EM_SETSEL:
            SetSelection(LOWORD(static_cast<std::uintptr_t>(lParam)),
                         HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case EM_GETSEL:
            return Selection();
        case EM_LIMITTEXT:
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
        if (start == 0xFFFF) {
            m_line->deselect();
            return;
        }
        int from = std::min(ToChars(start), length);
        int to = end == 0xFFFF ? length : std::min(ToChars(end), length);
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
        int start = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        int end = m_line->hasSelectedText() ? m_line->selectionEnd() : m_line->cursorPosition();
        return MAKELONG(static_cast<WORD>(ToBytes(start)), static_cast<WORD>(ToBytes(end)));
    }

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
};

// ---------------------------------------------------------------- statics

} // namespace

// The text a static shows in a given width: a path static loses the
// beginning of a path that does not fit.
QString StaticShownText(const Window& control, const QFontMetrics& metrics, int width) {
    QString text = FromBytes(control.text);
    if ((control.style & SS_PATHELLIPSIS) == 0)
        return text;
    return metrics.elidedText(text, Qt::ElideLeft, width);
}

namespace {

class StaticWidget : public QWidget {
  public:
    StaticWidget(const Window* owner, QWidget* parent) : QWidget(parent), m_owner(owner->handle) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        Window* owner = Find(m_owner);
        if (owner == nullptr)
            return;
        QPainter painter(this);
        DWORD type = owner->style & SS_TYPEMASK;
        QColor dark = palette().color(QPalette::Dark);
        QColor light = palette().color(QPalette::Light);
        switch (type) {
        case SS_ICON: {
            QIcon icon = IconOf(LoadIconByName(owner->text));
            icon.paint(&painter, QRect(0, 0, std::min(width(), 32), std::min(height(), 32)));
            return;
        }
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            painter.fillRect(rect(), type == SS_BLACKRECT  ? QColor(Qt::black)
                                     : type == SS_GRAYRECT ? dark
                                                           : light);
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            painter.setPen(type == SS_BLACKFRAME  ? QColor(Qt::black)
                           : type == SS_GRAYFRAME ? dark
                                                  : light);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        default:
            break;
        }
        int flags = Qt::AlignTop;
        flags |= type == SS_CENTER  ? Qt::AlignHCenter
                 : type == SS_RIGHT ? Qt::AlignRight
                                    : Qt::AlignLeft;
        bool onePath = (owner->style & SS_PATHELLIPSIS) != 0;
        if (!onePath && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT))
            flags |= Qt::TextWordWrap;
        flags |= (owner->style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        QString shown = StaticShownText(*owner, fontMetrics(), width());
        if (owner->style & SS_NOPREFIX)
            shown.replace(QLatin1String("&"), QLatin1String("&&"));
        style()->drawItemText(&painter, rect(), flags, palette(), isEnabled(), shown,
                              QPalette::WindowText);
    }

  private:
    static HICON LoadIconByName(const std::string& name);
    HWND m_owner;
};

HICON StaticWidget::LoadIconByName(const std::string& name) {
    return LoadIcon(GetProgramInstance(), name.c_str());
}

class StaticControl : public Window {
  public:
    using Window::Window;

    void MakeWidgets(QWidget* parentClient) override {
        auto* widget = new StaticWidget(this, parentClient);
        widget->setFocusPolicy(Qt::NoFocus);
        frame = client = widget;
    }

    // An icon static takes the icon's size, whatever size it was given.
    void AdjustPlacement() override {
        if ((style & SS_TYPEMASK) == SS_ICON)
            frame->resize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (frame)
                frame->update();
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }
};

// ---------------------------------------------------------------- list boxes

// A list where the keys that move the caret select the item they move to, also
// when the caret stays where it was (Home on the first item): in a list of one
// selection the caret and the selection are one.
class LayerListView : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        if (selectionMode() == QAbstractItemView::SingleSelection && currentRow() >= 0 &&
            !currentItem()->isSelected())
            setCurrentRow(currentRow());
    }
};

class ListBoxControl : public Window {
  public:
    using Window::Window;

    void MakeWidgets(QWidget* parentClient) override {
        auto* view = new LayerListView(parentClient);
        view->setUniformItemSizes(true);
        view->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
        view->setSelectionMode(Multiple()                  ? QAbstractItemView::MultiSelection
                               : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (!(style & WS_BORDER))
            view->setFrameShape(QFrame::NoFrame);
        if (style & LBS_USETABSTOPS)
            view->setItemDelegate(new TabStopDelegate(view, &m_tabStops));
        m_view = view;
        m_list = std::make_unique<StringList>(view, (style & LBS_SORT) != 0);
        frame = client = view;
        HWND hwnd = handle;
        QObject::connect(view, &QListWidget::itemSelectionChanged, view, [hwnd]() {
            auto* self = static_cast<ListBoxControl*>(Find(hwnd));
            if (self != nullptr && !self->m_quiet && (self->style & LBS_NOTIFY))
                Notify(self, LBN_SELCHANGE);
        });
        QObject::connect(view, &QListWidget::itemDoubleClicked, view, [hwnd]() {
            auto* self = static_cast<ListBoxControl*>(Find(hwnd));
            if (self != nullptr && (self->style & LBS_NOTIFY))
                Notify(self, LBN_DBLCLK);
        });
    }

    bool TakesHostKeys() const override { return true; }
    void FocusGained(HWND) override { Notify(this, LBN_SETFOCUS); }
    void FocusLost(HWND) override { Notify(this, LBN_KILLFOCUS); }

    // A list box is a whole number of rows high, unless the program asked
    // otherwise: its height drops to the last row it shows whole.
    void AdjustPlacement() override {
        if (style & LBS_NOINTEGRALHEIGHT)
            return;
        int border = 2 * m_view->frameWidth();
        int row = RowHeight();
        int rows = (m_view->height() - border) / row;
        if (rows > 0)
            m_view->resize(m_view->width(), rows * row + border);
    }

    // Every row shows whole: no row cut at the bottom, no entry wider than the list.
    bool ShowsWholeRows() const {
        if (m_view->viewport()->height() % RowHeight() != 0)
            return false;
        auto* tabs = dynamic_cast<TabStopDelegate*>(m_view->itemDelegate());
        QFontMetrics metrics = m_view->fontMetrics();
        int room = TextRoom();
        for (int row = 0; row < m_list->Count(); ++row) {
            QString text = m_view->item(row)->text();
            int width = tabs ? tabs->DrawnWidth(text, metrics) : metrics.horizontalAdvance(text);
            if (width > room)
                return false;
        }
        return true;
    }

    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Quiet quiet(this);
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
        case LB_ADDSTRING:
            return m_list->Add(Str(lParam));
        case LB_INSERTSTRING:
            return m_list->Insert(index, Str(lParam));
        case LB_DELETESTRING:
            if (!m_list->Valid(index))
                return LB_ERR;
            m_list->Remove(index);
            return m_list->Count();
        case LB_RESETCONTENT:
            m_list->Clear();
            return 0;
        case LB_GETCOUNT:
            return m_list->Count();
        case LB_GETCURSEL:
            if (Multiple())
                return m_view->currentRow() < 0 ? 0 : m_view->currentRow();
            return SelectedRow();
        case LB_SETCURSEL:
            if (Multiple())
                return LB_ERR;
            if (!m_list->Valid(index)) {
                m_view->clearSelection();
                m_view->setCurrentRow(-1);
                return index == -1 ? 0 : LB_ERR;
            }
            m_view->setCurrentRow(index);
            m_view->scrollToItem(m_view->item(index));
            return index;
        case LB_GETTEXT: {
            if (!m_list->Valid(index))
                return LB_ERR;
            const std::string& item = m_list->At(index);
            if (auto* buffer = reinterpret_cast<LPSTR>(lParam)) {
                std::memcpy(buffer, item.c_str(), item.size() + 1);
            }
            return static_cast<LRESULT>(item.size());
        }
        case LB_GETTEXTLEN:
            return m_list->Valid(index) ? static_cast<LRESULT>(m_list->At(index).size()) : LB_ERR;
        case LB_GETSELCOUNT:
            return Multiple() || (style & LBS_EXTENDEDSEL) ? SelectedRows().size() : LB_ERR;
        case LB_GETSELITEMS: {
            if (!Multiple() && !(style & LBS_EXTENDEDSEL))
                return LB_ERR;
            std::vector<int> rows = SelectedRows();
            int count = std::min<int>(static_cast<int>(rows.size()), static_cast<int>(wParam));
            auto* out = reinterpret_cast<int*>(lParam);
            for (int i = 0; i < count && out != nullptr; ++i)
                out[i] = rows[static_cast<std::size_t>(i)];
            return count;
        }
        case LB_SETSEL: {
            if (!Multiple() && !(style & LBS_EXTENDEDSEL))
                return LB_ERR;
            int target = static_cast<int>(lParam);
            for (int row = 0; row < m_list->Count(); ++row)
                if (target == -1 || row == target)
                    m_view->item(row)->setSelected(wParam != 0);
            return target == -1 || m_list->Valid(target) ? 0 : LB_ERR;
        }
        case LB_GETSEL:
            return m_list->Valid(index) ? (m_view->item(index)->isSelected() ? 1 : 0) : LB_ERR;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            int found = m_list->Find(index, Str(lParam), message == LB_FINDSTRINGEXACT);
            if (found < 0)
                return LB_ERR;
            if (message == LB_SELECTSTRING && !Multiple())
                m_view->setCurrentRow(found);
            return found;
        }
        case LB_SETTABSTOPS: {
            m_tabStops.clear();
            auto* stops = reinterpret_cast<const int*>(lParam);
            for (WPARAM i = 0; stops != nullptr && i < wParam; ++i)
                m_tabStops.push_back(stops[i]);
            m_view->viewport()->update();
            return TRUE;
        }
        case LB_GETTOPINDEX:
            return std::max(0, m_view->indexAt(QPoint(1, 1)).row());
        case LB_SETTOPINDEX:
            if (!m_list->Valid(index))
                return LB_ERR;
            m_view->scrollToItem(m_view->item(index), QAbstractItemView::PositionAtTop);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // Changes the program makes raise no selection notifications.
    class Quiet {
      public:
        explicit Quiet(ListBoxControl* list) : m_list(list), m_was(list->m_quiet) {
            list->m_quiet = true;
        }
        ~Quiet() { m_list->m_quiet = m_was; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

      private:
        ListBoxControl* m_list;
        bool m_was;
    };

    static std::string Str(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }
    bool Multiple() const { return (style & LBS_MULTIPLESEL) != 0; }

    // The height of a row as the style draws it.
    int RowHeight() const {
        QStyleOptionViewItem option;
        option.initFrom(m_view);
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("X");
        option.font = m_view->font();
        option.fontMetrics = m_view->fontMetrics();
        option.widget = m_view;
        QSize size = m_view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(),
                                                      m_view);
        return std::max(1, size.height());
    }

    // The room for an entry's text: the row less the style's margin on each side.
    int TextRoom() const {
        int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        return m_view->viewport()->width() - 2 * margin;
    }

    int SelectedRow() const {
        const QList<QListWidgetItem*> items = m_view->selectedItems();
        return items.isEmpty() ? static_cast<int>(LB_ERR) : m_view->row(items.front());
    }

    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (int row = 0; row < m_list->Count(); ++row)
            if (m_view->item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }

    QListWidget* m_view = nullptr;
    std::unique_ptr<StringList> m_list;
    std::vector<int> m_tabStops;
    bool m_quiet = false;
};

// ---------------------------------------------------------------- combo boxes

// A combo box: an edit field (or a fixed field) with a list of strings. The
// drop-down kinds use the toolkit's combo box; the simple kind keeps its list
// open below the field.
class ComboBoxControl : public Window {
  public:
    using Window::Window;

    // A combo box without a kind is a simple one.
    DWORD Type() const { return (style & CBS_TYPEMASK) == 0 ? CBS_SIMPLE : style & CBS_TYPEMASK; }

    void MakeWidgets(QWidget* parentClient) override {
        HWND hwnd = handle;
        if (Type() == CBS_SIMPLE) {
            auto* box = new QWidget(parentClient);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            m_edit = new QLineEdit(box);
            m_view = new QListWidget(box);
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
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(12);
            m_combo = combo;
            m_view = new QListWidget(combo);
            m_view->hide();
            if (combo->isEditable()) {
                combo->setCompleter(nullptr);
                m_edit = combo->lineEdit();
            }
            frame = client = combo;
            QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int row) {
                if (auto* self = static_cast<ComboBoxControl*>(Find(hwnd)))
                    self->UserChose(row);
            });
        }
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
        int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            if (m_list->Count() >= kComboBoxCapacity)
                return CB_ERRSPACE;
            std::string item = Str(lParam);
            int row = message == CB_ADDSTRING ? m_list->Add(item) : m_list->Insert(index, item);
            Mirror([&] { m_combo->insertItem(row, FromBytes(item)); });
            if (m_selected >= row)
                ++m_selected;
            return row;
        }
        case CB_DELETESTRING:
            if (!m_list->Valid(index))
                return CB_ERR;
            m_list->Remove(index);
            Mirror([&] { m_combo->removeItem(index); });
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
            if (!m_list->Valid(index)) {
                Select(-1);
                return CB_ERR;
            }
            Select(index);
            return index;
        case CB_GETLBTEXT:
            if (!m_list->Valid(index))
                return CB_ERR;
            if (auto* buffer = reinterpret_cast<LPSTR>(lParam))
                std::memcpy(buffer, m_list->At(index).c_str(), m_list->At(index).size() + 1);
            return static_cast<LRESULT>(m_list->At(index).size());
        case CB_GETLBTEXTLEN:
            return m_list->Valid(index) ? static_cast<LRESULT>(m_list->At(index).size()) : CB_ERR;
        case CB_FINDSTRING: {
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
            return MAKELONG(static_cast<WORD>(m_edit->hasSelectedText() ? m_edit->selectionStart()
                                                                        : m_edit->cursorPosition()),
                            static_cast<WORD>(m_edit->hasSelectedText()
                                                  ? m_edit->selectionEnd()
                                                  : m_edit->cursorPosition()));
        case CB_SHOWDROPDOWN:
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
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_edit ? DLGC_HASSETSEL : 0);
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    static constexpr int kDefaultLimit = 32767;

    static std::string Str(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }

    // The toolkit's combo box shows the list; its changes must not move the
    // edit text, which belongs to the program.
    template <class Change> void Mirror(Change change) {
        if (m_combo == nullptr)
            return;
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
        return m_list->Valid(m_selected) ? m_list->At(m_selected) : std::string();
    }

    void SetEditText(const std::string& value) {
        if (m_edit) {
            m_edit->setText(FromBytes(value));
        } else {
            int found = m_list->Find(-1, value, true);
            Select(found);
        }
    }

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
        if (start == 0xFFFF) {
            m_edit->deselect();
            return;
        }
        int from = std::min<int>(start, length);
        int to = end == 0xFFFF ? length : std::min<int>(end, length);
        if (from == to) {
            m_edit->deselect();
            m_edit->setCursorPosition(to);
        } else {
            m_edit->setSelection(from, to - from);
        }
    }

    void UserChose(int row) {
        if (!m_list->Valid(row))
            return;
        Select(row);
        Notify(this, CBN_SELCHANGE);
    }

    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    QListWidget* m_view = nullptr; // the list (for the drop-down kinds a hidden mirror)
    std::unique_ptr<StringList> m_list;
    int m_selected = -1;
};

template <class Control> std::unique_ptr<Window> Make(WindowClass* cls, HWND hwnd) {
    return std::make_unique<Control>(cls, hwnd);
}

} // namespace

void RegisterBuiltinClasses() {
    struct Entry {
        const char* name;
        Builtin kind;
    };
    static const Entry entries[] = {{"button", Builtin::Button},     {"edit", Builtin::Edit},
                                    {"static", Builtin::Static},     {"listbox", Builtin::ListBox},
                                    {"combobox", Builtin::ComboBox}, {"#32770", Builtin::Dialog}};
    for (const Entry& entry : entries) {
        if (FindClass(entry.name) != nullptr)
            continue;
        WNDCLASS wc;
        wc.lpszClassName = entry.name;
        wc.hInstance = GetProgramInstance();
        AddClass(wc, entry.kind);
    }
}

WindowFactory ControlFactory(const WindowClass* cls) {
    switch (cls->builtin) {
    case Builtin::Button:
        return Make<ButtonControl>;
    case Builtin::Edit:
        return Make<EditControl>;
    case Builtin::Static:
        return Make<StaticControl>;
    case Builtin::ListBox:
        return Make<ListBoxControl>;
    case Builtin::ComboBox:
        return Make<ComboBoxControl>;
    default:
        return nullptr;
    }
}

ButtonKind KindOfButton(const Window* window) {
    if (window == nullptr || window->cls->builtin != Builtin::Button)
        return ButtonKind::None;
    return static_cast<const ButtonControl*>(window)->Kind();
}

void ClickButton(Window* button) {
    if (KindOfButton(button) != ButtonKind::None)
        static_cast<ButtonControl*>(button)->Click();
}

const std::string& ControlText(const Window* window) {
    return window->text;
}

void SetDefaultLook(Window* button, bool isDefault) {
    if (auto* push = qobject_cast<QPushButton*>(button->frame.data()))
        push->setDefault(isDefault);
}

bool ListShowsWholeRows(const Window* window) {
    if (window == nullptr || window->cls->builtin != Builtin::ListBox)
        return false;
    return static_cast<const ListBoxControl*>(window)->ShowsWholeRows();
}

} // namespace layer
