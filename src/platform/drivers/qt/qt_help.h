// The help viewer of the help file (see core/help.h for its format).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <vector>

class QKeyEvent;
class QPushButton;
class QTextBrowser;

namespace layer::qt {

struct Topic {
    QString title;
    QStringList lines;
};

struct HelpFile {
    QString indexTitle = QStringLiteral("Help");
    QStringList indexLines;
    std::map<int, Topic> topics;
};

class HelpViewer : public QWidget {
  public:
    HelpViewer();
    // Reads a help file; false when it cannot be read.
    bool Open(const QString& path);
    // Shows a topic (-1: the index).
    void Show(int context, bool remember);
    const QString& ShownTitle() const { return m_title; }
    // The texts of the shown topic's list items (for tests).
    QStringList ShownListItems() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Back();

    HelpFile m_help;
    QTextBrowser* m_text = nullptr;
    QPushButton* m_index = nullptr;
    QPushButton* m_back = nullptr;
    std::vector<int> m_history;
    int m_shown = -2;
    QString m_title;
};

} // namespace layer::qt
