/*
 * Supplies host versions of starting a command line, a millisecond tick count and the program's
 * own path, and keeps descriptors 0 to 2 occupied. WinExec splits the line into words and looks
 * the program up on PATH. It then forks twice and learns through a close-on-exec pipe whether the
 * exec succeeded.
 */
#include "platform/host/process.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <cerrno>
#include <sys/wait.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr UINT kStarted = 33;
constexpr UINT kNotFound = 2;
constexpr UINT kCannotStart = 11;

// Words are split on spaces only; a quote starts a word that runs to the same quote or to the end,
// with no escapes. Example: run "a b"c gives run, a b and c.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        char quote = line[i];
        if (quote == '"' || quote == '\'') {
            std::size_t end = line.find(quote, i + 1);
            if (end == std::string::npos)
                end = line.size();
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t end = line.find(' ', i);
            if (end == std::string::npos)
                end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The program a word names: a path when it holds a "/", else the first
// executable file of that name on PATH; empty when none.
std::string FindProgram(const std::string& word) {
    // A word with a slash is taken as it stands; WinExec checks the execute permission.
    if (word.find('/') != std::string::npos)
        return IsFile(word) ? word : std::string();
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    // The <= lets a trailing ":" give a last empty entry, which means the current directory:
    // "/bin:" tries /bin/x, then ./x.
    while (at <= directories.size()) {
        std::size_t end = directories.find(':', at);
        if (end == std::string::npos)
            end = directories.size();
        std::string directory = directories.substr(at, end - at);
        std::string candidate = (directory.empty() ? "." : directory) + "/" + word;
        if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

} // namespace

// The program starts in a session of its own, as a grandchild that the
// system reaps: the run never waits for it and leaves no zombie behind. A
// pipe closed by the successful exec tells the start apart from a failure.
UINT WinExec(LPCSTR commandLine, UINT) {
    std::vector<std::string> words = SplitWords(commandLine ? commandLine : "");
    if (words.empty())
        return kNotFound;
    std::string program = FindProgram(words.front());
    if (program.empty())
        return kNotFound;
    if (access(program.c_str(), X_OK) != 0)
        return kCannotStart;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int report[2];
    // A successful exec closes the grandchild's write end; once the parent has closed its own too,
    // read sees end of file, while a failed exec writes its errno first.
    if (pipe2(report, O_CLOEXEC) != 0)
        return kCannotStart;
    pid_t child = fork();
    if (child == 0) {
        // The child only starts a session and forks; its quick exit lets the parent reap it, and
        // the orphaned grandchild is reaped by the system.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execve(program.c_str(), argv.data(), environ);
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            static_cast<void>(ignored);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 1;
    if (child > 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // Started means that the child forked the grandchild (exit 0) and the pipe gave no errno; a
    // failed first fork leaves status at 1.
    bool started = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    return started ? kStarted : kCannotStart;
}

// A steady clock, so changes to the wall clock do not move it; the count is cut down to DWORD by
// the cast.
DWORD GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// readlink does not terminate the text and returns -1 on failure, which gives an empty path. The
// copy is cut to size - 1 characters and terminated: size 5 and /usr/bin/x give /usr and 4.
int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    int count = std::min<int>(static_cast<int>(path.size()), size - 1);
    std::memcpy(buffer, path.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// F_GETFD fails on a closed descriptor. open takes the lowest free number, usually fd itself;
// otherwise dup2 moves it there.
void HoldClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}
