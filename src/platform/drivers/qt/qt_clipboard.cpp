/*
 * Reads, sets and clears the toolkit's clipboard, and on X11 hands its text to a keeper process so
 * the text outlives the run. HandOver spawns the program itself with the keeper option and two
 * close-on-exec pipes: the text goes down one pipe, and the keeper writes one byte up the other
 * once it owns the clipboard. Keep is the keeper's side. It takes the clipboard, sends that byte,
 * points its standard output at /dev/null and runs the event loop until another program takes the
 * clipboard.
 */
#include "platform/drivers/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

// Passed to posix_spawn so the keeper starts with the same environment as the run.
extern char** environ;

namespace layer::qt {
namespace {

// How long the run waits for the keeper to own the clipboard.
constexpr int kKeeperStartMilliseconds = 10000;

// The keeper's command line: the program itself, with its internal option.
char g_keeperOption[] = "--keep-clipboard";

// Loops over short writes, advancing past what was written, and retries after EINTR; any other
// error or a zero-byte write gives false.
bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Owns both ends of a pipe made with O_CLOEXEC, so only the ends that StartKeeper dup2s onto
// standard input and output reach the keeper. If pipe2 fails, both ends are -1 and Valid is false.
// Close resets an end to -1, so the destructor may follow an earlier CloseRead or CloseWrite.
class Pipe {
  public:
    Pipe() {
        if (pipe2(m_fds, O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    bool Valid() const { return m_fds[0] >= 0; }
    int Read() const { return m_fds[0]; }
    int Write() const { return m_fds[1]; }
    void CloseRead() { Close(m_fds[0]); }
    void CloseWrite() { Close(m_fds[1]); }

  private:
    static void Close(int& fd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    int m_fds[2];
};

// Starts the keeper in a session of its own, its standard input reading
// `text`, its standard output writing `ready`, its errors to /dev/null.
bool StartKeeper(Pipe& text, Pipe& ready) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, text.Read(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ready.Write(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A session of its own detaches the keeper from the run's controlling terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The running binary, however it was invoked (a Linux /proc path).
    char program[] = "/proc/self/exe";
    char* argv[] = {program, g_keeperOption, nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Only the spawn is checked; the keeper is never waited on, and its readiness is learned
    // through the ready pipe.
    return error == 0;
}

// Waits up to kKeeperStartMilliseconds for the keeper's byte; EINTR restarts the poll with the
// full timeout. If the keeper exits first, the read sees end of file and returns 0, giving false.
bool KeeperIsReady(int readyFd) {
    pollfd wait{readyFd, POLLIN, 0};
    int result;
    do
        result = poll(&wait, 1, kKeeperStartMilliseconds);
    while (result < 0 && errno == EINTR);
    char byte = 0;
    return result > 0 && read(readyFd, &byte, 1) == 1;
}

} // namespace

bool QtClipboard::Available() const {
    return processServes || QGuiApplication::platformName() != QLatin1String("offscreen");
}

std::string QtClipboard::Text() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard).toStdString() : std::string();
}

void QtClipboard::SetText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                           QClipboard::Clipboard);
}

void QtClipboard::Clear() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
}

// Acts only on xcb and only while this process owns the clipboard.
void QtClipboard::HandOver() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !clipboard->ownsClipboard())
        return;
    QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
    Pipe textPipe;
    Pipe readyPipe;
    if (!textPipe.Valid() || !readyPipe.Valid() || !StartKeeper(textPipe, readyPipe))
        return;
    // Drops this process's copies of the keeper's ends, so the keeper sees end of input after the
    // text and a dead keeper shows as end of file on the ready pipe.
    textPipe.CloseRead();
    readyPipe.CloseWrite();
    bool sent = WriteAll(textPipe.Write(), text.constData(), static_cast<std::size_t>(text.size()));
    textPipe.CloseWrite();
    if (sent && KeeperIsReady(readyPipe.Read()))
        return;
    // Reached when writing fails, or when the keeper sends no byte in time.
    std::fputs("vesk: the clipboard's text is kept only while vesk runs\n", stderr);
}

// Returns the keeper's exit status: 1 off xcb, or when setting the text did not make this process
// the clipboard's owner.
int QtClipboard::Keep(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || clipboard == nullptr)
        return 1;
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 1;
    // Another program taking the clipboard ends the keeper's event loop.
    QObject::connect(clipboard, &QClipboard::changed, clipboard, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QGuiApplication::quit();
    });
    if (!WriteAll(STDOUT_FILENO, "k", 1))
        return 1;
    // The run that started the keeper reads the byte and goes on; nothing else
    // is ever written there.
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    return QGuiApplication::exec();
}

} // namespace layer::qt
