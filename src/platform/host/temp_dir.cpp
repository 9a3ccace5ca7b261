/*
 * Keeps a fixed table of the paths the run has made, so that a signal handler can remove them
 * before the program ends. CreateNotedPath notes a path and then makes it, with the ending signals
 * held so the handler never sees one step without the other. CreateNotedPathLike retries it under
 * random names, and PrivateTempDir uses that for a directory it removes and forgets when
 * destroyed. ForgetTemporaryPath must follow the removal of a path, and
 * RemoveTemporaryPathsOnSignals installs the handler that walks the table.
 */
#include "platform/host/temp_dir.h"

#include "platform/host/dos_files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace {

// The noted paths live in fixed slots, so that a signal handler can read them
// without taking a lock or allocating. A slot is filled before it is marked
// used and marked unused before it is cleared.
constexpr std::size_t kSlots = 32;
// A path must be shorter than this, leaving room for its NUL.
constexpr std::size_t kPathCapacity = 4096;

struct Slot {
    std::atomic<bool> used{false};
    char path[kPathCapacity] = {};
};

std::array<Slot, kSlots>& Slots() {
    static std::array<Slot, kSlots> slots;
    return slots;
}

// Removes the files in a directory with system calls only (the handler may
// not allocate), then the directory.
void RemoveDirectoryNow(const char* path) {
    // O_NOFOLLOW keeps a link in the directory's place from being followed. unlinkat with flag 0
    // removes only entries that are not directories; ".", ".." and any subdirectory fail and stay,
    // and rmdir then fails too.
    int dir = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        alignas(dirent64) char buffer[4096];
        long length;
        while ((length = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                unlinkat(dir, entry->d_name, 0);
                at += entry->d_reclen;
            }
        }
        close(dir);
    }
    rmdir(path);
}

// On Linux unlink of a directory fails with EISDIR, which selects the directory removal. _exit
// skips atexit handlers and destructors, which a handler may not run; SIGINT (2) ends with status
// 130.
extern "C" void RemoveAndEnd(int signal) {
    for (Slot& slot : Slots()) {
        if (!slot.used.load())
            continue;
        if (unlink(slot.path) != 0 && errno == EISDIR)
            RemoveDirectoryNow(slot.path);
    }
    _exit(128 + signal);
}

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// While it lives, the signals that end the run wait (they are delivered when
// it goes), so that a path is never found half made and half noted.
class CleanupSignalsHeld {
  public:
    // The previous mask is saved so the destructor restores it exactly, and a signal held
    // meanwhile is delivered then.
    CleanupSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kCleanupSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

  private:
    sigset_t m_before;
};

// Takes the first free slot, so the same path may fill two slots; with all 32 in use the answer is
// EMFILE.
bool NoteTemporaryPath(std::string_view path) {
    if (path.size() >= kPathCapacity) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (Slot& slot : Slots()) {
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.data(), path.size());
        slot.path[path.size()] = '\0';
        slot.used.store(true);
        return true;
    }
    errno = EMFILE;
    return false;
}

bool MakePath(const std::string& path, TemporaryKind kind, unsigned fileMode) {
    if (kind == TemporaryKind::Directory)
        return mkdir(path.c_str(), 0700) == 0;
    // O_EXCL fails with EEXIST on an existing name, which CreateNotedPathLike retries on; the file
    // is only created and closed at once.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(fileMode));
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::string RandomCharacters(std::size_t count) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    // sizeof counts the NUL, so the 62 letters and digits are indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += kAlphabet[pick(generator)];
    return text;
}

} // namespace

bool CreateNotedPath(const std::string& path, TemporaryKind kind, unsigned fileMode) {
    CleanupSignalsHeld held;
    if (!NoteTemporaryPath(path))
        return false;
    if (MakePath(path, kind, fileMode))
        return true;
    // errno is saved across the forgetting so the caller sees the error of the make.
    int error = errno;
    ForgetTemporaryPath(path);
    errno = error;
    return false;
}

std::optional<std::string> CreateNotedPathLike(std::string_view prefix, TemporaryKind kind,
                                               unsigned fileMode) {
    // Only a name clash is retried, up to 100 times; any other error stops at once and leaves its
    // errno.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = std::string(prefix) + RandomCharacters(6);
        if (CreateNotedPath(path, kind, fileMode))
            return path;
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(std::string_view prefix) {
    // Example: prefix "view" gives a directory such as TemporaryDirectory() + "/view-Ab3dE9", with
    // mode 0700.
    std::optional<std::string> path = CreateNotedPathLike(
        TemporaryDirectory() + "/" + std::string(prefix) + "-", TemporaryKind::Directory);
    if (!path)
        return nullptr;
    return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(*path));
}

PrivateTempDir::~PrivateTempDir() {
    std::error_code ignored;
    // The path is forgotten only after removal, so a signal arriving during remove_all still finds
    // it noted.
    std::filesystem::remove_all(m_path, ignored);
    ForgetTemporaryPath(m_path);
}

std::string PrivateTempDir::FilePath(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

void ForgetTemporaryPath(std::string_view path) {
    for (Slot& slot : Slots()) {
        if (slot.used.load() && path == slot.path) {
            // Marked unused before cleared, as the slot rule asks; every slot holding the path is
            // freed.
            slot.used.store(false);
            slot.path[0] = '\0';
        }
    }
}

bool IsTemporaryPath(std::string_view path) {
    for (const Slot& slot : Slots())
        if (slot.used.load() && path == slot.path)
            return true;
    return false;
}

void RemoveTemporaryPathsOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    // sigfillset blocks every other signal while the handler runs, so a second ending signal
    // cannot cut a removal short.
    sigfillset(&action.sa_mask);
    for (int signal : kCleanupSignals)
        sigaction(signal, &action, nullptr);
}
