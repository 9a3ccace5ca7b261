// List boxes, their TABs expanded to the list's tab stops.
#include "platform/controls.h"

#include "platform/control_support.h"
#include "platform/controls_internal.h"
#include "platform/gdi_internal.h"
#include "platform/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cstring>

namespace layer {
namespace {

// Draws list entries with their TABs expanded to the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    // stops points at the control's m_tabStops, so LB_SETTABSTOPS reaches the delegate without
    // telling it.
    TabStopDelegate(QObject* parent, std::vector<int>* stops)
        : QStyledItemDelegate(parent), m_stops(stops) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QString text = index.data(Qt::DisplayRole).toString();
        // Entries without a TAB are drawn the default way.
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The item's background, selection and focus are drawn with the text cleared. The text
        // rectangle is then found, and each part is drawn from its offset to the rectangle's right
        // edge.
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
        // The last part's offset plus its own width. Empty text splits into one empty part, giving
        // 0.
        return PartOffset(parts, last, metrics) + metrics.horizontalAdvance(parts[last]);
    }

  private:
    // The next tab stop after a pixel offset; stops are in dialog units.
    int NextStop(int offset) const {
        // Four dialog units make one base unit across, so pixels are stop * unit / 4. With a unit
        // of 8 and stops {16, 40}, the stops fall at 32 and 80, and offset 50 gives 80.
        int unit = BaseUnitX();
        for (int stop : *m_stops) {
            int pixels = stop * unit / 4;
            if (pixels > offset)
                return pixels;
        }
        // Past the last stop, stops repeat every 32 dialog units, or every first stop when exactly
        // one is set. With a unit of 8 and two stops, that is every 64 pixels, and offset 90 gives
        // 128. With the single stop 16, it is every 32 pixels, and offset 40 gives 64.
        int every = (m_stops->size() == 1 ? (*m_stops)[0] : 32) * unit / 4;
        // At least 1, so the division below never divides by zero when the unit or the stop is 0.
        every = std::max(every, 1);
        return (offset / every + 1) * every;
    }

    // Where the part of an entry between its TABs begins.
    int PartOffset(const QStringList& parts, int part, const QFontMetrics& metrics) const {
        int x = 0;
        // Each part ends at its start plus its width, and the next part begins at the first stop
        // strictly after that.
        for (int i = 0; i < part; ++i)
            x = NextStop(x + metrics.horizontalAdvance(parts[i]));
        return x;
    }

    std::vector<int>* m_stops;
};

// A list where the keys that move the caret select the item they move to, also
// when the caret stays where it was (Home on the first item): in a list of one
// selection the caret and the selection are one.
class LayerListView : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The base class moves the caret first; a single-selection list then selects the current
        // row if it is not selected.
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
        // LBS_MULTIPLESEL wins over LBS_EXTENDEDSEL.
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
        // Program-made changes run under m_quiet, so only the user's changes notify, and only with
        // LBS_NOTIFY.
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
        // The frame counts on both sides. With a height of 100, a frame of 1 and rows of 16, (100
        // - 2) / 16 gives 6 rows, so the height becomes 98. A list shorter than one row keeps its
        // height.
        int border = 2 * m_view->frameWidth();
        int row = RowHeight();
        int rows = (m_view->height() - border) / row;
        if (rows > 0)
            m_view->resize(m_view->width(), rows * row + border);
    }

    // Every row shows whole: no row cut at the bottom, no entry wider than the list.
    bool ShowsWholeRows() const {
        // A viewport height that is not a multiple of the row height cuts the bottom row.
        if (m_view->viewport()->height() % RowHeight() != 0)
            return false;
        // With tab stops, entries are measured as the delegate draws them.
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
        // Lasts for the whole message, so selection changes made through messages raise no
        // LBN_SELCHANGE.
        Quiet quiet(this);
        // Read as a signed int, so a wParam of -1 stays -1.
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
            // Returns the number of entries left.
            return m_list->Count();
        case LB_RESETCONTENT:
            m_list->Clear();
            return 0;
        case LB_GETCOUNT:
            return m_list->Count();
        case LB_GETCURSEL:
            // A multiple-selection list reports its caret row, or 0 when there is none.
            if (Multiple())
                return m_view->currentRow() < 0 ? 0 : m_view->currentRow();
            return SelectedRow();
        case LB_SETCURSEL:
            if (Multiple())
                return LB_ERR;
            if (!m_list->Valid(index)) {
                m_view->clearSelection();
                m_view->setCurrentRow(-1);
                // Any invalid index clears the selection and the caret; only -1 counts as success.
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
                // The buffer must hold the text and its NUL; a null buffer only gets the length.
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
            // At most wParam rows are copied into the caller's array.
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
            // A target of -1 applies to every row. Any other out-of-range target changes nothing
            // and returns LB_ERR.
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
            // index is passed to Find as its start position; LB_FINDSTRINGEXACT asks for an exact
            // match.
            int found = m_list->Find(index, Str(lParam), message == LB_FINDSTRINGEXACT);
            if (found < 0)
                return LB_ERR;
            // A multiple-selection list only reports the row it finds; other lists also move the
            // caret there.
            if (message == LB_SELECTSTRING && !Multiple())
                m_view->setCurrentRow(found);
            return found;
        }
        case LB_SETTABSTOPS: {
            m_tabStops.clear();
            auto* stops = reinterpret_cast<const int*>(lParam);
            // A null array or a count of 0 leaves no stops, so NextStop places them every 32
            // dialog units.
            for (WPARAM i = 0; stops != nullptr && i < wParam; ++i)
                m_tabStops.push_back(stops[i]);
            // Repaints so that entries are drawn at the new stops.
            m_view->viewport()->update();
            return TRUE;
        }
        case LB_GETTOPINDEX:
            // Takes the row under the viewport point (1,1); an empty list gives -1, reported as 0.
            return std::max(0, m_view->indexAt(QPoint(1, 1)).row());
        case LB_SETTOPINDEX:
            if (!m_list->Valid(index))
                return LB_ERR;
            m_view->scrollToItem(m_view->item(index), QAbstractItemView::PositionAtTop);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog to pass arrow keys and characters to the list instead of using them
            // for navigation.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return DefWindowProc(handle, message, wParam, lParam);
        }
    }

  private:
    // Changes the program makes raise no selection notifications.
    class Quiet {
      public:
        // Keeps the earlier flag and restores it, so a nested Quiet does not end the quiet of an
        // outer one.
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

    // A null lParam counts as an empty string.
    static std::string Str(LPARAM lParam) { return lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; }
    bool Multiple() const { return (style & LBS_MULTIPLESEL) != 0; }

    // The height of a row as the style draws it.
    int RowHeight() const {
        // Measures a one-character item in the view's font through the style; the result is at
        // least 1, so divisions by it are well defined.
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
        // One pixel more than the focus-frame margin on each side.
        int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        return m_view->viewport()->width() - 2 * margin;
    }

    int SelectedRow() const {
        const QList<QListWidgetItem*> items = m_view->selectedItems();
        // Reports the first selected row, or LB_ERR when none is selected.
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

} // namespace

std::unique_ptr<Window> MakeListBoxControl(WindowClass* cls, HWND hwnd) {
    return std::make_unique<ListBoxControl>(cls, hwnd);
}

bool ListShowsWholeRows(const Window* window) {
    // Null, or any window not of the built-in list-box class, gives false.
    if (window == nullptr || window->cls->builtin != Builtin::ListBox)
        return false;
    return static_cast<const ListBoxControl*>(window)->ShowsWholeRows();
}

} // namespace layer
