#include "platform/host/temp_dir.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The noted paths live in fixed slots, so that a signal handler can read them
// without taking a lock or allocating. A slot is filled before it is marked
// used and marked unused before it is cleared.
constexpr std::size_t kSlots = 32;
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

extern "C" void RemoveAndEnd(int signal) {
    for (Slot& slot : Slots()) {
        if (!slot.used.load())
            continue;
        if (unlink(slot.path) != 0 && errno == EISDIR)
            RemoveDirectoryNow(slot.path);
    }
    _exit(128 + signal);
}

std::string TempRoot() {
    const char* root = std::getenv("TMPDIR");
    return root != nullptr && *root != '\0' ? root : "/tmp";
}

} // namespace

std::unique_ptr<PrivateTempDir> PrivateTempDir::Create(std::string_view prefix) {
    std::string pattern = TempRoot() + "/" + std::string(prefix) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the directory with mode 0700 and fails rather than reuse a name.
    if (mkdtemp(name.data()) == nullptr)
        return nullptr;
    NoteTemporaryPath(name.data());
    return std::unique_ptr<PrivateTempDir>(new PrivateTempDir(name.data()));
}

PrivateTempDir::~PrivateTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    ForgetTemporaryPath(m_path);
}

std::string PrivateTempDir::FilePath(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

void NoteTemporaryPath(std::string_view path) {
    if (path.size() >= kPathCapacity)
        return;
    for (Slot& slot : Slots()) {
        if (slot.used.load())
            continue;
        std::memcpy(slot.path, path.data(), path.size());
        slot.path[path.size()] = '\0';
        slot.used.store(true);
        return;
    }
}

void ForgetTemporaryPath(std::string_view path) {
    for (Slot& slot : Slots()) {
        if (slot.used.load() && path == slot.path) {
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
    sigfillset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}
