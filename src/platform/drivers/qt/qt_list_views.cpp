// The views of list boxes and combo boxes. The widgets show the core's items
// and selection; a click, a pick from a drop-down list or a scroll is reported.

#include "platform/drivers/qt/qt_list_views.h"

#include "platform/core/controls.h"
#include "platform/drivers/qt/qt_control_views.h"
#include "platform/drivers/qt/qt_host.h"
#include "platform/drivers/qt/qt_painting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace layer::qt {
namespace {

// Draws list entries with their TABs expanded to the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    // Keeps a reference to the view so the tab stops read while painting are the core's current
    // ones; the view must outlive the delegate.
    TabStopDelegate(QObject* parent, const WindowView& shown)
        : QStyledItemDelegate(parent), m_view(shown) {}

    // Entries without a TAB are drawn by the base delegate. Otherwise the item's background,
    // selection and focus are drawn with its text blanked, then each TAB-separated part is drawn
    // at its own offset within the style's text rectangle, in the highlighted text color when
    // selected.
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
        // Splitting always yields at least one part, so last is never negative. For "a\tb" the
        // width is b's offset plus b's advance.
        const QStringList parts = text.split(QLatin1Char('\t'));
        int last = static_cast<int>(parts.size()) - 1;
        return PartOffset(parts, last, metrics) + metrics.horizontalAdvance(parts[last]);
    }

  private:
    // The next tab stop after a pixel offset; stops are in dialog units.
    int NextStop(int offset, const QFontMetrics& metrics) const {
        // A dialog unit is a quarter of the base unit, so a stop of 16 with a 7-pixel base unit
        // lies at 16*7/4 = 28 pixels, and the first stop beyond the offset wins. Past the last
        // stop, or with none, stops repeat every stops[0] units when exactly one stop is given,
        // else every 32 units: with unit 7 that is 56 pixels, and an offset of 60 goes to 112.
        int unit = BaseUnitX(metrics);
        const std::vector<int>& stops = m_view.list.tabStops;
        for (int stop : stops) {
            int pixels = stop * unit / 4;
            if (pixels > offset)
                return pixels;
        }
        int every = (stops.size() == 1 ? stops[0] : 32) * unit / 4;
        // Keeps the division below from using a zero or negative interval, as a stop of 0 would
        // give.
        every = std::max(every, 1);
        return (offset / every + 1) * every;
    }

    // Where the part of an entry between its TABs begins.
    int PartOffset(const QStringList& parts, int part, const QFontMetrics& metrics) const {
        // Each earlier part advances by its own width and then to the next stop after it, so part
        // i's offset depends on every part before it; part 0 starts at 0.
        int x = 0;
        for (int i = 0; i < part; ++i)
            x = NextStop(x + metrics.horizontalAdvance(parts[i]), metrics);
        return x;
    }

    const WindowView& m_view;
};

// The item is created unowned; adding or inserting it hands it to the list.
QListWidgetItem* ItemOf(const std::string& text) {
    return new QListWidgetItem(FromBytes(text));
}

// Rebuilds every row from the core's items; selection is not set here.
void FillList(QListWidget* list, const ListModel& model) {
    list->clear();
    for (const std::string& item : model.items)
        list->addItem(ItemOf(item));
}

// Applies one change of the core's list to the toolkit's copy of it.
void ApplyListChange(QListWidget* list, const ListModel& model, const ListChange& change) {
    switch (change.kind) {
    case ListChange::Kind::Inserted:
        // The core's model already holds the new item at change.index, so its text is read from
        // there.
        list->insertItem(change.index, ItemOf(model.items[static_cast<std::size_t>(change.index)]));
        break;
    case ListChange::Kind::Removed:
        // takeItem removes the row and gives it back to the caller, so it is deleted here.
        delete list->takeItem(change.index);
        break;
    case ListChange::Kind::Reset:
        FillList(list, model);
        break;
    }
}

class ListView : public QtView {
  public:
    using QtView::QtView;

    bool Multiple() const { return (view.style & LBS_MULTIPLESEL) != 0; }

    void Build(QWidget* parentClient, QtView*) override {
        m_list = new QListWidget(parentClient);
        m_list->setUniformItemSizes(true);
        // Scroll bars appear only if the window style asks for them, and then only when the
        // content overflows.
        m_list->setVerticalScrollBarPolicy((view.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
        m_list->setHorizontalScrollBarPolicy((view.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
        // LBS_MULTIPLESEL wins over LBS_EXTENDEDSEL when both are set.
        m_list->setSelectionMode(Multiple() ? QAbstractItemView::MultiSelection
                                 : (view.style & LBS_EXTENDEDSEL)
                                     ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::SingleSelection);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (!(view.style & WS_BORDER))
            m_list->setFrameShape(QFrame::NoFrame);
        // The delegate is parented to the list, which deletes it.
        if (view.style & LBS_USETABSTOPS)
            m_list->setItemDelegate(new TabStopDelegate(m_list, view));
        m_list->setFont(FontOf(view.font));
        frame = client = m_list;
        // Selection and caret changes both report the whole selection; ReportSelection does
        // nothing while following is set.
        QObject::connect(m_list, &QListWidget::itemSelectionChanged, m_list,
                         [this]() { ReportSelection(); });
        QObject::connect(m_list, &QListWidget::currentRowChanged, m_list,
                         [this](int) { ReportSelection(); });
        // The selection is reported first, so the core has the clicked row before the double
        // click.
        QObject::connect(m_list, &QListWidget::itemDoubleClicked, m_list, [this]() {
            if (following)
                return;
            ReportSelection();
            ControlEdit change;
            change.kind = ControlEdit::Kind::DoubleClicked;
            Events().ControlEdited(hwnd, change);
        });
        // With per-item scrolling the value is the top row's index; ShowSelection sets it back
        // from model.top.
        QObject::connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, m_list,
                         [this](int top) {
                             if (following)
                                 return;
                             ControlEdit change;
                             change.kind = ControlEdit::Kind::ListScrolled;
                             change.row = top;
                             Events().ControlEdited(hwnd, change);
                         });
        // The first fill and update run under a Following guard, so the signals they raise are not
        // reported back as user changes.
        RegisterWidgets();
        Following follow(*this);
        FillList(m_list, view.list);
        Update(kChangeSelection | kChangeStyle | kChangePlace | kChangeShow);
    }

    void UpdateList(const ListChange& change) override {
        Following follow(*this);
        ApplyListChange(m_list, view.list, change);
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        // Update can run before Build has made the list; only the base update applies then.
        if (m_list == nullptr)
            return;
        Following follow(*this);
        if (what & kChangeSelection)
            ShowSelection();
        if (what & kChangeTabStops)
            m_list->viewport()->update();
    }

    // Every row shows whole: no row cut at the bottom, no entry wider than the list.
    bool ShowsWholeRows() const {
        // The viewport height must be an exact multiple of the row height: 5 rows of 13 pixels
        // need 65 pixels, and 66 fails.
        ControlMetrics metrics = ControlsIn(view.font);
        if (m_list->viewport()->height() % metrics.listRowHeight != 0)
            return false;
        auto* tabs = dynamic_cast<TabStopDelegate*>(m_list->itemDelegate());
        QFontMetrics fontMetrics = m_list->fontMetrics();
        // Each side loses the style's focus frame margin plus one pixel.
        int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
        int room = m_list->viewport()->width() - 2 * margin;
        for (int row = 0; row < m_list->count(); ++row) {
            QString text = m_list->item(row)->text();
            // Entries are measured as drawn: TABs expanded when the tab-stop delegate is in use,
            // plain text otherwise.
            int width = tabs ? tabs->DrawnWidth(text, fontMetrics)
                             : fontMetrics.horizontalAdvance(text);
            if (width > room)
                return false;
        }
        return true;
    }

    QListWidget* List() const { return m_list; }

  private:
    void ShowSelection() {
        // Signals are blocked while the core's state is copied in, so none of it is reported back.
        QSignalBlocker block(m_list);
        const ListModel& model = view.list;
        // Rows beyond either the widget's count or the model's selection flags are left as they
        // are.
        for (int row = 0; row < m_list->count() && row < static_cast<int>(model.selected.size());
             ++row)
            m_list->item(row)->setSelected(model.selected[static_cast<std::size_t>(row)]);
        // A caret outside the rows clears the current item; NoUpdate moves the caret without
        // touching the selection.
        if (model.caret >= 0 && model.caret < m_list->count())
            m_list->setCurrentRow(model.caret, QItemSelectionModel::NoUpdate);
        else
            m_list->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
        m_list->verticalScrollBar()->setValue(model.top);
        m_list->viewport()->update();
    }

    // Reports the caret row (-1 with none) and one selected flag per row, in row order.
    void ReportSelection() {
        if (following)
            return;
        ControlEdit change;
        change.kind = ControlEdit::Kind::ListSelected;
        change.row = m_list->currentRow();
        for (int row = 0; row < m_list->count(); ++row)
            change.selected.push_back(m_list->item(row)->isSelected());
        Events().ControlEdited(hwnd, change);
    }

    // QPointer turns null if the widget is destroyed with its parent.
    QPointer<QListWidget> m_list;
};

class ComboView;

// The toolkit's combo box, telling when its list opens or closes.
class LayerComboBox : public QComboBox {
  public:
    // Holds the view by reference so popup opening and closing reach ReportDropped.
    LayerComboBox(ComboView& view, QWidget* parent) : QComboBox(parent), m_view(view) {}
    void showPopup() override;
    void hidePopup() override;

  private:
    ComboView& m_view;
};

class ComboView : public QtView {
  public:
    using QtView::QtView;

    DWORD Type() const {
        // A type of 0 in the style is taken as CBS_SIMPLE.
        return (view.style & CBS_TYPEMASK) == 0 ? CBS_SIMPLE : view.style & CBS_TYPEMASK;
    }

    void Build(QWidget* parentClient, QtView*) override {
        QFont font = FontOf(view.font);
        if (Type() == CBS_SIMPLE) {
            // A simple combo box is a line edit above an always-visible list, in one container
            // whose focus goes to the edit; the list itself takes no focus.
            auto* box = new QWidget(parentClient);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            m_edit = new QLineEdit(box);
            m_list = new QListWidget(box);
            m_list->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(m_edit);
            layout->addWidget(m_list, 1);
            box->setFocusProxy(m_edit);
            frame = client = box;
            // A click on a row chooses it, as a pick from a drop-down list does.
            QObject::connect(m_list, &QListWidget::itemClicked, m_list,
                             [this](QListWidgetItem* item) { Chose(m_list->row(item)); });
            QObject::connect(m_list, &QListWidget::itemDoubleClicked, m_list, [this]() {
                if (following)
                    return;
                ControlEdit change;
                change.kind = ControlEdit::Kind::DoubleClicked;
                Events().ControlEdited(hwnd, change);
            });
            RegisterWidget(m_list, this);
        } else {
            auto* combo = new LayerComboBox(*this, parentClient);
            // Only CBS_DROPDOWN is editable; any other drop-down type is a list without an edit.
            combo->setEditable(Type() == CBS_DROPDOWN);
            // The toolkit neither adds typed text to the list nor completes it; the list stays the
            // core's.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(12);
            if (combo->isEditable()) {
                combo->setCompleter(nullptr);
                m_edit = combo->lineEdit();
            }
            m_combo = combo;
            frame = client = combo;
            // activated fires on a user's pick, not on setCurrentIndex, so the core's own choices
            // are not echoed back.
            QObject::connect(combo, &QComboBox::activated, combo, [this](int row) { Chose(row); });
        }
        frame->setFont(font);
        if (m_edit != nullptr) {
            ReportEditsOf(this, m_edit);
            RegisterWidget(m_edit, this);
        }
        RegisterWidgets();
        Following follow(*this);
        Refill();
        Update(kChangeText | kChangeSelection | kChangeStyle | kChangePlace | kChangeShow);
    }

    QWidget* FocusWidget() const override {
        // Focus goes to the edit when there is one, otherwise to the client.
        return m_edit ? static_cast<QWidget*>(m_edit) : client.data();
    }

    void UpdateList(const ListChange& change) override {
        Following follow(*this);
        if (m_list != nullptr) {
            ApplyListChange(m_list, view.list, change);
            return;
        }
        // The toolkit's combo box moves its edit text with its list; the text
        // is the core's, shown again afterwards.
        QSignalBlocker block(m_combo);
        switch (change.kind) {
        case ListChange::Kind::Inserted:
            m_combo->insertItem(change.index,
                                FromBytes(view.list.items[static_cast<std::size_t>(change.index)]));
            break;
        case ListChange::Kind::Removed:
            m_combo->removeItem(change.index);
            break;
        case ListChange::Kind::Reset:
            Refill();
            break;
        }
        // After any change the core's choice and edit text are shown again.
        ShowChoice();
    }

    void Update(unsigned what) override {
        QtView::Update(what);
        // Update can run before Build; nothing is shown then.
        if (frame == nullptr)
            return;
        Following follow(*this);
        if (what & (kChangeSelection | kChangeText))
            ShowChoice();
        // Only a drop-down has a popup to open or close; a simple combo box ignores the change.
        // The resulting ReportDropped is skipped because this runs under Following.
        if ((what & kChangeDropped) && m_combo != nullptr) {
            if (view.dropped)
                m_combo->showPopup();
            else
                m_combo->hidePopup();
        }
    }

    void ReportDropped(bool dropped) {
        if (following)
            return;
        ControlEdit change;
        change.kind = ControlEdit::Kind::DroppedChanged;
        change.dropped = dropped;
        Events().ControlEdited(hwnd, change);
    }

  private:
    // Signals are blocked so clearing and refilling the combo box does not fire index changes.
    void Refill() {
        if (m_list != nullptr) {
            FillList(m_list, view.list);
            return;
        }
        QSignalBlocker block(m_combo);
        m_combo->clear();
        for (const std::string& item : view.list.items)
            m_combo->addItem(FromBytes(item));
    }

    void ShowChoice() {
        if (m_combo != nullptr) {
            QSignalBlocker block(m_combo);
            // An index of -1 shows no choice.
            m_combo->setCurrentIndex(view.comboSelected);
        } else {
            QSignalBlocker block(m_list);
            m_list->setCurrentRow(view.comboSelected);
        }
        if (m_edit != nullptr)
            ShowEdit(m_edit, view.edit);
    }

    void Chose(int row) {
        // The chosen row goes to the core, which decides the new selection.
        if (following)
            return;
        ControlEdit change;
        change.kind = ControlEdit::Kind::ComboChose;
        change.row = row;
        Events().ControlEdited(hwnd, change);
    }

    // m_combo is set only for a drop-down and m_list only for a simple combo box; m_edit is set
    // for a simple box and an editable drop-down.
    QPointer<QComboBox> m_combo;
    QPointer<QLineEdit> m_edit;
    QPointer<QListWidget> m_list; // the list of a simple combo box
};

void LayerComboBox::showPopup() {
    // The base class opens the list first, then the core is told.
    QComboBox::showPopup();
    m_view.ReportDropped(true);
}

void LayerComboBox::hidePopup() {
    QComboBox::hidePopup();
    m_view.ReportDropped(false);
}

} // namespace

std::unique_ptr<QtView> MakeListView(const WindowView& view) {
    return std::make_unique<ListView>(view);
}

std::unique_ptr<QtView> MakeComboView(const WindowView& view) {
    return std::make_unique<ComboView>(view);
}

bool ListShowsWholeRows(QtView* view) {
    // Any view that is not a list box, combo boxes included, gives false.
    auto* list = dynamic_cast<ListView*>(view);
    return list != nullptr && list->ShowsWholeRows();
}

} // namespace layer::qt
