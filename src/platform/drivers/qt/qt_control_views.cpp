// The views of buttons, edits and statics. A click or an edit the user makes
// in a widget is reported; the core decides what it does, and the widget then
// shows the core's state.

#include "platform/drivers/qt/qt_control_views.h"

#include "platform/core/controls.h"
#include "platform/drivers/qt/qt_host.h"
#include "platform/drivers/qt/qt_painting.h"
#include "platform/drivers/qt/qt_views.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace layer::qt {
namespace {

// Check boxes and radio buttons that leave their state to the core: a click
// is reported, and the core sets the state.
class LayerCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // Empty, so a click never toggles the box itself; the state changes only when Update applies
    // the core's check.
    void nextCheckState() override {}
};

class LayerRadioButton : public QRadioButton {
  public:
    // Not auto-exclusive, so Qt never unchecks sibling radios; the core does that.
    explicit LayerRadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

  protected:
    void nextCheckState() override {}
};

// Maps a button's BS_ type to a check box, radio, group box or push button. Clicks are reported to
// the core, and Update applies the core's text, check and default look.
class ButtonView : public QtView {
  public:
    using QtView::QtView;

    DWORD Type() const { return view.style & BS_TYPEMASK; }

    void Build(QWidget* parentClient, QtView*) override {
        QWidget* widget = nullptr;
        switch (Type()) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* check = new LayerCheckBox(parentClient);
            check->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
            widget = check;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            widget = new LayerRadioButton(parentClient);
            break;
        case BS_GROUPBOX:
            widget = new QGroupBox(parentClient);
            break;
        default: {
            auto* push = new QPushButton(parentClient);
            // Focus alone does not make a push button the default one; only view.looksDefault
            // does, through Update.
            push->setAutoDefault(false);
            widget = push;
            break;
        }
        }
        bool check = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
        // BS_LEFTTEXT puts the label to the left of the box by mirroring the widget.
        if ((view.style & BS_LEFTTEXT) && check)
            widget->setLayoutDirection(Qt::RightToLeft);
        widget->setFocusPolicy(Type() == BS_GROUPBOX ? Qt::NoFocus : Qt::StrongFocus);
        widget->setFont(FontOf(view.font));
        frame = client = widget;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QObject::connect(button, &QAbstractButton::clicked, button, [this]() {
                // Clicks that occur while the view is following the core's state are not reported
                // back.
                if (!following)
                    Events().ControlEdited(hwnd, ControlEdit{});
            });
        RegisterWidgets();
        Update(kChangeText | kChangeCheck | kChangeStyle | kChangePlace | kChangeShow);
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        if (frame == nullptr)
            return;
        // Held while the changes below are applied, since the click and edit handlers check the
        // view's following flag.
        Following follow(*this);
        if (what & kChangeText)
            ShowText();
        if (what & kChangeCheck) {
            // BST_CHECKED gives Checked and BST_INDETERMINATE gives PartiallyChecked; any other
            // value gives Unchecked. A radio shows only Checked as checked.
            Qt::CheckState state = view.check == BST_CHECKED         ? Qt::Checked
                                   : view.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked;
            if (auto* box = qobject_cast<QCheckBox*>(frame.data()))
                box->setCheckState(state);
            else if (auto* radio = qobject_cast<QRadioButton*>(frame.data()))
                radio->setChecked(state == Qt::Checked);
        }
        if (what & kChangeStyle)
            if (auto* push = qobject_cast<QPushButton*>(frame.data()))
                push->setDefault(view.looksDefault);
    }

  private:
    void ShowText() {
        QString shown = FromBytes(view.text);
        if (auto* button = qobject_cast<QAbstractButton*>(frame.data())) {
            button->setText(shown);
            button->setShortcut(QKeySequence()); // mnemonics are the dialog's business
        } else if (auto* group = qobject_cast<QGroupBox*>(frame.data())) {
            // A group box shows no mnemonic, so every '&' is removed: "&Options" becomes
            // "Options".
            group->setTitle(QString(shown).remove(QLatin1Char('&')));
        }
    }
};

class EditView : public QtView {
  public:
    using QtView::QtView;

    void Build(QWidget* parentClient, QtView*) override {
        m_edit = new QLineEdit(parentClient);
        m_edit->setReadOnly(view.style & ES_READONLY);
        if (view.style & ES_PASSWORD)
            m_edit->setEchoMode(QLineEdit::Password);
        // The low two style bits choose the alignment; any other value leaves the default.
        if ((view.style & 0x3) == ES_CENTER)
            m_edit->setAlignment(Qt::AlignHCenter);
        else if ((view.style & 0x3) == ES_RIGHT)
            m_edit->setAlignment(Qt::AlignRight);
        m_edit->setFont(FontOf(view.font));
        frame = client = m_edit;
        ReportEditsOf(this, m_edit);
        RegisterWidgets();
        Update(kChangeText | kChangeSelection | kChangeStyle | kChangePlace | kChangeShow);
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        if (m_edit == nullptr)
            return;
        Following follow(*this);
        if (what & (kChangeText | kChangeSelection))
            ShowEdit(m_edit, view.edit);
    }

  private:
    // Becomes null once Qt deletes the widget, which Update checks.
    QPointer<QLineEdit> m_edit;
};

// Paints straight from the view it is given, so that view must outlive the widget. Rects, frames
// and icons are drawn directly; any other type is drawn as text.
class StaticWidget : public QWidget {
  public:
    StaticWidget(const WindowView& shown, QWidget* parent) : QWidget(parent), m_view(shown) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DWORD type = m_view.style & SS_TYPEMASK;
        QColor dark = palette().color(QPalette::Dark);
        QColor light = palette().color(QPalette::Light);
        switch (type) {
        case SS_ICON: {
            if (m_view.icon != nullptr)
                IconOf(m_view.icon).paint(
                    &painter, QRect(0, 0, std::min(width(), 32), std::min(height(), 32)));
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
            // Shrinking the rectangle by one pixel keeps the one-pixel pen inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        default:
            break;
        }
        int flags = Qt::AlignTop;
        flags |= type == SS_CENTER  ? Qt::AlignHCenter
                 : type == SS_RIGHT ? Qt::AlignRight
                                    : Qt::AlignLeft;
        bool onePath = (m_view.style & SS_PATHELLIPSIS) != 0;
        // Only the plain text types wrap, and never when a path ellipsis is asked for.
        if (!onePath && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT))
            flags |= Qt::TextWordWrap;
        flags |= (m_view.style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        QString shown = StaticShownText(m_view, fontMetrics(), width());
        // Every '&' is doubled, so "A&B" becomes "A&&B".
        if (m_view.style & SS_NOPREFIX)
            shown.replace(QLatin1String("&"), QLatin1String("&&"));
        style()->drawItemText(&painter, rect(), flags, palette(), isEnabled(), shown,
                              QPalette::WindowText);
    }

  private:
    const WindowView& m_view;
};

class StaticView : public QtView {
  public:
    using QtView::QtView;

    void Build(QWidget* parentClient, QtView*) override {
        auto* widget = new StaticWidget(view, parentClient);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setFont(FontOf(view.font));
        frame = client = widget;
        RegisterWidgets();
        Update(kChangeStyle | kChangePlace | kChangeShow);
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        if (frame != nullptr && (what & (kChangeText | kChangeStyle | kChangeIcon)))
            frame->update();
    }
};

} // namespace

// A path too wide for its line loses characters in the middle and keeps its
// last name whole where it can: "/home/us…/report.txt".
QString StaticShownText(const WindowView& view, const QFontMetrics& metrics, int width) {
    QString text = FromBytes(view.text);
    // Text with no path ellipsis, or text that fits, is returned whole.
    if ((view.style & SS_PATHELLIPSIS) == 0 || metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // The last name keeps its slash: "/home/user/report.txt" gives "/report.txt".
    QString lastName = slash < 0 ? QString() : text.mid(slash);
    int room = width - metrics.horizontalAdvance(lastName);
    // Without a slash, or with less room than two ellipses for the directories, the whole text is
    // elided from the left.
    if (slash < 0 || room < metrics.horizontalAdvance(QStringLiteral("\u2026")) * 2)
        return metrics.elidedText(text, Qt::ElideLeft, width);
    // Example: width 200 with "/report.txt" 70 wide gives room 130. The directory part is elided
    // on the right to fit 130, and the last name is appended.
    return metrics.elidedText(text.left(slash), Qt::ElideRight, room) + lastName;
}

void ShowEdit(QLineEdit* edit, const EditModel& model) {
    QString text = FromBytes(model.text);
    // Blocked signals keep the changes below from reaching ReportEditsOf.
    QSignalBlocker block(edit);
    // A model limit of zero or less becomes 1.
    edit->setMaxLength(std::max(1, model.limit));
    // The text is set only when it differs, so an unchanged text keeps the widget's undo state and
    // scroll.
    if (edit->text() != text)
        edit->setText(text);
    // The model counts bytes, the widget characters.
    int caret = CharsOfBytes(model.text, model.caret);
    int anchor = CharsOfBytes(model.text, model.anchor);
    if (caret == anchor) {
        edit->deselect();
        edit->setCursorPosition(caret);
    } else {
        // The length is negative when the caret lies before the anchor, which leaves the cursor at
        // the caret.
        edit->setSelection(anchor, caret - anchor);
    }
}

// What the user does in a line edit that bypasses the keys the core handles
// (the mouse, an input method, the widget's own menu) is reported as the
// edit's new text and selection.
void ReportEditsOf(QtView* owner, QLineEdit* edit) {
    auto report = [owner, edit]() {
        if (owner->following)
            return;
        ControlEdit change;
        change.kind = ControlEdit::Kind::EditChanged;
        QString text = edit->text();
        change.text = text.toStdString();
        int caret = edit->cursorPosition();
        int anchor = caret;
        if (edit->hasSelectedText()) {
            int start = edit->selectionStart();
            int end = start + static_cast<int>(edit->selectedText().size());
            // The anchor is the end of the selection away from the caret: with a selection of 2 to
            // 5 and the caret at 2, the anchor is 5.
            anchor = caret == start ? end : start;
        }
        // Converted back to the model's byte offsets.
        change.caret = BytesOfChars(text, caret);
        change.anchor = BytesOfChars(text, anchor);
        Events().ControlEdited(owner->hwnd, change);
    };
    // All three signals send the full text and selection, so one user action may report more than
    // once.
    QObject::connect(edit, &QLineEdit::textEdited, edit, report);
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, report);
    QObject::connect(edit, &QLineEdit::selectionChanged, edit, report);
}

// Each factory only makes the view; Build must run before it has widgets.
std::unique_ptr<QtView> MakeButtonView(const WindowView& view) {
    return std::make_unique<ButtonView>(view);
}

std::unique_ptr<QtView> MakeEditView(const WindowView& view) {
    return std::make_unique<EditView>(view);
}

std::unique_ptr<QtView> MakeStaticView(const WindowView& view) {
    return std::make_unique<StaticView>(view);
}

} // namespace layer::qt
