/*
 * Implements WinExec: the command line is split by SplitWords, the first word is resolved to an
 * executable file, and the process is started detached with the rest as arguments.
 */
#include "platform/program.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

constexpr UINT kStarted = 33;
constexpr UINT kNotFound = 2;
constexpr UINT kCannotStart = 11;

// Example: edit "my file.txt" -x gives edit, my file.txt and -x. An unclosed quote runs to the end
// of the line. Only spaces separate words.
QStringList SplitWords(const QString& line) {
    QStringList words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QChar quote = line[i];
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            qsizetype end = line.indexOf(quote, i + 1);
            if (end < 0)
                end = line.size();
            words.append(line.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            qsizetype end = line.indexOf(QLatin1Char(' '), i);
            if (end < 0)
                end = line.size();
            words.append(line.mid(i, end - i));
            i = end;
        }
    }
    return words;
}

} // namespace

UINT WinExec(LPCSTR commandLine, UINT) {
    QStringList words = SplitWords(QString::fromUtf8(commandLine ? commandLine : ""));
    if (words.isEmpty())
        return kNotFound;
    QString program = words.takeFirst();
    // findExecutable answers empty when the name is not on PATH, which leads to kNotFound.
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return kNotFound;
    if (!QFileInfo(program).isExecutable())
        return kCannotStart;
    // Detached, so the process is not waited for.
    return QProcess::startDetached(program, words) ? kStarted : kCannotStart;
}
