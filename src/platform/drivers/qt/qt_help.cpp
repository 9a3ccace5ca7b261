// The help viewer: a window with the topic's text, links between topics, Back
// and Index. It reads the help file anew for each request, so an edited help
// file shows at once.
#include "platform/drivers/qt/qt_help.h"

#include <QFile>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

namespace layer::qt {
namespace {

// Lines before any directive, and lines after "@index", go to the index text. Each "@topic N
// title" starts topic N: "@topic 12 Saving files" gives number 12 and title "Saving files", while
// "@topic 7" has no space, so left(-1) keeps the whole rest and topic 7 gets an empty title. A
// repeated number reuses the same Topic, so its title is replaced and its lines are appended.
// Lines that start with '#' are dropped.
bool ReadHelpFile(const QString& path, HelpFile& help) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList* body = &help.indexLines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("@index"))) {
            help.indexTitle = line.mid(6).trimmed();
            body = &help.indexLines;
        } else if (line.startsWith(QLatin1String("@topic"))) {
            QString rest = line.mid(6).trimmed();
            int space = static_cast<int>(rest.indexOf(QLatin1Char(' ')));
            bool ok = false;
            int number = rest.left(space).toInt(&ok);
            // A number that doesn't parse skips the directive, so the lines after it stay in
            // whichever section was open before.
            if (!ok)
                continue;
            Topic& topic = help.topics[number];
            topic.title = space < 0 ? QString() : rest.mid(space + 1).trimmed();
            body = &topic.lines;
        } else {
            body->append(line);
        }
    }
    return true;
}

// Escapes first, then turns [[N|text]] into a topic link. Escaping leaves brackets, bars and
// digits alone, so the pattern still matches and the link text is already escaped: "See
// [[4|Printing]]" becomes See <a href="topic:4">Printing</a>. Link text cannot contain ']'.
QString Inline(const QString& text) {
    QString html = text.toHtmlEscaped();
    static const QRegularExpression link(QStringLiteral("\\[\\[(\\d+)\\|([^\\]]*)\\]\\]"));
    html.replace(link, QStringLiteral("<a href=\"topic:\\1\">\\2</a>"));
    return html;
}

// Paragraphs, examples and list items of a topic's lines. An item's text may
// go on over lines indented by one to three spaces; four spaces begin an
// example.
QString BodyHtml(const QStringList& lines) {
    QString html;
    QString paragraph;
    QString item;
    bool inList = false;
    bool inExample = false;
    auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            html += QStringLiteral("<p>") + Inline(paragraph.trimmed()) + QStringLiteral("</p>");
        paragraph.clear();
    };
    auto flushItem = [&] {
        if (!item.isEmpty())
            html += QStringLiteral("<li>") + Inline(item) + QStringLiteral("</li>");
        item.clear();
    };
    auto closeList = [&] {
        flushItem();
        if (inList)
            html += QStringLiteral("</ul>");
        inList = false;
    };
    auto closeExample = [&] {
        if (inExample)
            html += QStringLiteral("</pre>");
        inExample = false;
    };
    // The order of the tests matters: a four-space line is an example even inside a list, and "- "
    // starts a new item before the continuation test is reached. The lines "- one", "  more", ""
    // and "text" give <ul><li>one more</li></ul><p>text</p>.
    for (const QString& line : lines) {
        bool blank = line.trimmed().isEmpty();
        if (line.startsWith(QLatin1String("    "))) {
            // Each kind of block closes the other two first, so <p>, <ul> and <pre> never nest.
            flushParagraph();
            closeList();
            if (!inExample)
                html += QStringLiteral("<pre>");
            inExample = true;
            // Only the first four spaces are removed; deeper indentation stays in the example.
            html += line.mid(4).toHtmlEscaped() + QLatin1Char('\n');
        } else if (line.startsWith(QLatin1String("- "))) {
            flushParagraph();
            closeExample();
            flushItem();
            if (!inList)
                html += QStringLiteral("<ul>");
            inList = true;
            item = line.mid(2).trimmed();
        } else if (inList && !blank && line.startsWith(QLatin1Char(' '))) {
            item += QLatin1Char(' ') + line.trimmed();
        } else if (blank) {
            flushParagraph();
            closeList();
            closeExample();
        } else {
            closeList();
            closeExample();
            // Paragraph lines are joined with one space each, and flushParagraph trims the last
            // one.
            paragraph += line + QLatin1Char(' ');
        }
    }
    // Closes whatever the last line left open.
    flushParagraph();
    closeList();
    closeExample();
    return html;
}

} // namespace

HelpViewer::HelpViewer() {
    setWindowTitle(QStringLiteral("Vesk Help"));
    resize(620, 520);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_index = new QPushButton(QStringLiteral("&Index"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    buttons->addWidget(m_index);
    buttons->addWidget(m_back);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_text = new QTextBrowser(this);
    // The browser doesn't follow links itself; anchorClicked below handles topic: links and
    // ignores every other scheme.
    m_text->setOpenLinks(false);
    layout->addWidget(m_text);
    // The Index button asks for -1, which Show treats like any number that has no topic, so the
    // index is shown.
    connect(m_index, &QPushButton::clicked, this, [this] { Show(-1, true); });
    connect(m_back, &QPushButton::clicked, this, [this] { Back(); });
    // An href of "topic:4" has scheme "topic" and path "4", so toInt gives the topic number. A
    // path that doesn't parse gives 0.
    connect(m_text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("topic"))
            Show(url.path().toInt(), true);
    });
}

// Parses into a fresh HelpFile, so a failed read leaves the loaded file in place. The history and
// the shown page are kept.
bool HelpViewer::Open(const QString& path) {
    HelpFile help;
    if (!ReadHelpFile(path, help))
        return false;
    m_help = std::move(help);
    return true;
}

// A remembered call pushes the page shown before it, unless that is the same page, so reopening
// the current topic adds no history. The first remembered call pushes the initial -2, so Back from
// the first page shows what -2 maps to: the index, unless a topic carries that number.
void HelpViewer::Show(int context, bool remember) {
    if (remember && m_shown != context)
        m_history.push_back(m_shown);
    m_shown = context;
    auto topic = m_help.topics.find(context);
    QString html;
    // Any context without a topic, -1 included, shows the index. m_shown becomes -1, so the next
    // push records the index and not the unknown number.
    if (topic == m_help.topics.end()) {
        m_shown = -1;
        html = QStringLiteral("<h2>") + m_help.indexTitle.toHtmlEscaped() +
               QStringLiteral("</h2>") + BodyHtml(m_help.indexLines) + QStringLiteral("<ul>");
        // The index lists the topics by their titles, in alphabetical order.
        std::vector<std::pair<QString, int>> entries;
        for (const auto& [number, entry] : m_help.topics)
            entries.emplace_back(entry.title, number);
        // Titles compare without regard to case. std::sort is not stable, so topics with equal
        // titles may come in any order.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
        });
        for (const auto& [title, number] : entries)
            html += QStringLiteral("<li><a href=\"topic:%1\">%2</a></li>")
                        .arg(number)
                        .arg(title.toHtmlEscaped());
        html += QStringLiteral("</ul>");
        m_title = m_help.indexTitle;
    } else {
        html = QStringLiteral("<h2>") + topic->second.title.toHtmlEscaped() +
               QStringLiteral("</h2>") + BodyHtml(topic->second.lines);
        m_title = topic->second.title;
    }
    m_text->setHtml(html);
    // Back is enabled only while there is history to pop.
    m_back->setEnabled(!m_history.empty());
    // Showing, raising and activating bring an already open viewer to the front on each request.
    show();
    raise();
    activateWindow();
}

// Esc closes the viewer, as it closes a dialog.
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    // Only Esc with no modifier closes the viewer; every other key goes to QWidget's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Every block that belongs to a QTextList counts as an item, so the index's topic list counts as
// well as lists in a topic's body.
QStringList HelpViewer::ShownListItems() const {
    QStringList items;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
        if (block.textList() != nullptr)
            items.append(block.text());
    return items;
}

// Shows the previous page with remember false, so going back doesn't push the page being left.
void HelpViewer::Back() {
    if (m_history.empty())
        return;
    int previous = m_history.back();
    m_history.pop_back();
    Show(previous, false);
}

} // namespace layer::qt
