/*
 * Keeps one process-wide HostState, made on first use, that all the Qt driver's parts share: the
 * core's event sink, a map from widgets to the views that own them, caches of converted fonts and
 * icons, and two hidden controls used only for measuring. UseEvents must run before Events is
 * called. RegisterWidget and ForgetWidgets keep the widget map in step with the views, and
 * ViewOfWidget reads it. FontOf and IconOf convert each input once and then serve it from the
 * cache. ScreenNow and ControlsIn read sizes and colours from the screen, style and palette, and
 * ForgetHostState drops the caches and probes.
 */
#include "platform/drivers/qt/qt_host.h"

#include "platform/drivers/qt/qt_painting.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <map>
#include <memory>
#include <string>

namespace layer::qt {
namespace {

struct HostState {
    CoreEvents* events = nullptr;
    QHash<const QObject*, QtView*> widgets;
    std::map<std::string, QFont> fonts; // by the bytes of their LOGFONT
    std::map<const IconData*, QIcon> icons;
    // Controls made only to measure what the style draws.
    std::unique_ptr<QListWidget> listProbe;
    std::unique_ptr<QComboBox> comboProbe;
};

// One instance per process, made on first use; every function here shares it.
HostState& State() {
    static HostState state;
    return state;
}

// The key is the raw bytes of the whole struct, so two LOGFONTs that differ anywhere, even past
// the face name's terminator, get separate cache entries.
std::string FontKey(const LOGFONT& font) {
    return std::string(reinterpret_cast<const char*>(&font), sizeof font);
}

QIcon StandardIcon(int number) {
    QStyle* style = QApplication::style();
    switch (number) {
    case 32513: // IDI_HAND
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 32514: // IDI_QUESTION
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case 32515: // IDI_EXCLAMATION
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 32516: // IDI_ASTERISK
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    }
}

} // namespace

// UseEvents must have run first, because the stored pointer is dereferenced without a check.
CoreEvents& Events() {
    return *State().events;
}

void UseEvents(CoreEvents& events) {
    State().events = &events;
}

// Walks up the parent chain and returns the view of the first registered object, so an
// unregistered child widget maps to the window that holds it. A registered object is found before
// the pop-up test, so only unregistered pop-ups stop the walk.
QtView* ViewOfWidget(const QObject* object) {
    const HostState& state = State();
    for (; object != nullptr; object = object->parent()) {
        auto it = state.widgets.constFind(object);
        if (it != state.widgets.constEnd())
            return it.value();
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow() &&
            static_cast<const QWidget*>(object)->windowType() == Qt::Popup)
            return nullptr; // pop-up lists of the toolkit are its own business
    }
    return nullptr;
}

void RegisterWidget(QObject* widget, QtView* view) {
    State().widgets.insert(widget, view);
}

// erase returns the next iterator, which keeps the loop valid while it removes every entry for the
// view.
void ForgetWidgets(QtView* view) {
    QHash<const QObject*, QtView*>& widgets = State().widgets;
    for (auto it = widgets.begin(); it != widgets.end();) {
        if (it.value() == view)
            it = widgets.erase(it);
        else
            ++it;
    }
}

QFont FontOf(const LOGFONT& font) {
    std::map<std::string, QFont>& fonts = State().fonts;
    std::string key = FontKey(font);
    auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;
    // The match comes first. A stock font whose own description gives the same key then replaces
    // it, so a LOGFONT taken from a stock font yields that font itself.
    QFont made = MatchFont(font);
    for (QFont stock : {InterfaceFont(), FixedFont()})
        if (FontKey(DescribeFont(stock)) == key)
            made = stock;
    fonts.emplace(key, made);
    return made;
}

// Cached by pointer, so each IconData object is converted once, and icon must not be null. A
// nonzero standard number picks a style icon; otherwise the XPM bytes are loaded, and a failed
// load leaves an empty icon. The first non-standard icon also becomes the program's icon, but only
// while none is set.
QIcon IconOf(const IconData* icon) {
    std::map<const IconData*, QIcon>& icons = State().icons;
    auto found = icons.find(icon);
    if (found != icons.end())
        return found->second;
    QIcon made;
    if (icon->standard != 0) {
        made = StandardIcon(icon->standard);
    } else {
        QPixmap image;
        image.loadFromData(reinterpret_cast<const uchar*>(icon->xpm.data()),
                           static_cast<uint>(icon->xpm.size()), "XPM");
        made = QIcon(image);
    }
    // Windows without an icon of their own, the help viewer's among them,
    // show the program's.
    if (QApplication::windowIcon().isNull() && icon->standard == 0)
        QApplication::setWindowIcon(made);
    icons.emplace(icon, made);
    return made;
}

ScreenMetrics ScreenNow() {
    ScreenMetrics metrics;
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the screen fields keep ScreenMetrics' defaults; the style and
    // palette values are filled either way.
    if (screen != nullptr) {
        QRect all = screen->geometry();
        QRect work = screen->availableGeometry();
        // QRect's right() and bottom() are inclusive and RECT's are exclusive: a screen 1920 wide
        // at 0 has right() 1919 and RECT right 1920.
        metrics.screen = RECT{all.left(), all.top(), all.right() + 1, all.bottom() + 1};
        metrics.workArea = RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
        metrics.logPixels = static_cast<int>(screen->logicalDotsPerInchY());
    }
    QStyle* style = QApplication::style();
    metrics.scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    metrics.caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    QPalette palette = QApplication::palette();
    auto colorOf = [&palette](QPalette::ColorRole role) {
        QColor color = palette.color(role);
        return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
                   static_cast<BYTE>(color.blue()));
    };
    metrics.face = colorOf(QPalette::Window);
    metrics.highlight = colorOf(QPalette::Highlight);
    metrics.highlightText = colorOf(QPalette::HighlightedText);
    return metrics;
}

// Sizes as the style draws the controls in a font, measured on controls
// made for it and kept hidden.
ControlMetrics ControlsIn(const LOGFONT& font) {
    HostState& state = State();
    // The probes are made on first use and never shown. Each call sets the requested font on them
    // before measuring.
    if (!state.listProbe)
        state.listProbe = std::make_unique<QListWidget>();
    if (!state.comboProbe)
        state.comboProbe = std::make_unique<QComboBox>();
    QListWidget* list = state.listProbe.get();
    QComboBox* combo = state.comboProbe.get();
    QFont shown = FontOf(font);
    list->setFont(shown);
    combo->setFont(shown);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("X");
    option.font = shown;
    option.fontMetrics = QFontMetrics(shown);
    option.widget = list;
    QSize row = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list);
    ControlMetrics metrics;
    // Clamped so the row height is at least 1.
    metrics.listRowHeight = std::max(1, row.height());
    metrics.listFrame = list->frameWidth();
    metrics.comboFieldHeight = combo->sizeHint().height();
    return metrics;
}

void ForgetHostState() {
    HostState& state = State();
    // Resets the probes and clears the caches. The widget map and the event pointer are kept.
    state.listProbe.reset();
    state.comboProbe.reset();
    state.fonts.clear();
    state.icons.clear();
}

} // namespace layer::qt
