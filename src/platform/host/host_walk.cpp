#include "platform/host/host_walk.h"

#include "platform/host/dos_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class DirectoryStream {
  public:
    explicit DirectoryStream(int descriptor) : m_stream(fdopendir(descriptor)) {
        if (m_stream == nullptr)
            close(descriptor);
    }
    ~DirectoryStream() {
        if (m_stream != nullptr)
            closedir(m_stream);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;

    bool Open() const { return m_stream != nullptr; }
    int Descriptor() const { return dirfd(m_stream); }
    const dirent* Next() { return readdir(m_stream); }

  private:
    DIR* m_stream;
};

bool SumDirectory(int descriptor, const std::function<bool()>& keepGoing, std::uint64_t& bytes);

// Enters a subdirectory that is neither hidden nor reached through a link.
bool SumSubdirectory(int parent, const char* name, const std::function<bool()>& keepGoing,
                     std::uint64_t& bytes) {
    if (name[0] == '.')
        return true;
    int child = openat(parent, name, kDirectoryFlags);
    return child < 0 || SumDirectory(child, keepGoing, bytes);
}

bool SumDirectory(int descriptor, const std::function<bool()>& keepGoing, std::uint64_t& bytes) {
    DirectoryStream directory(descriptor);
    if (!keepGoing())
        return false;
    if (!directory.Open())
        return true;
    while (const dirent* entry = directory.Next()) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR) {
            if (!SumSubdirectory(directory.Descriptor(), entry->d_name, keepGoing, bytes))
                return false;
            continue;
        }
        struct stat info {};
        if (fstatat(directory.Descriptor(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            if (fstatat(directory.Descriptor(), entry->d_name, &info, 0) != 0 ||
                S_ISDIR(info.st_mode))
                continue;
        } else if (S_ISDIR(info.st_mode)) {
            if (!SumSubdirectory(directory.Descriptor(), entry->d_name, keepGoing, bytes))
                return false;
            continue;
        }
        bytes += static_cast<std::uint64_t>(info.st_size);
    }
    return true;
}

} // namespace

bool HostTreeBytes(std::string_view directory, const std::function<bool()>& keepGoing,
                   std::uint64_t& bytes) {
    std::optional<std::string> path = DosResolveName(directory);
    if (!path)
        return keepGoing();
    int descriptor = open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return keepGoing();
    return SumDirectory(descriptor, keepGoing, bytes);
}
