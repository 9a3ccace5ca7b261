/*
 * Holds the host parts of a file copy. RawFile keeps a raw descriptor of a regular file, with its
 * device, inode, size, mode and modification time taken at open, and reads, writes, skips holes,
 * copies inside the host, and gives the target the source's permission bits and time. A target the
 * copy itself creates is noted for the signal clean-up until Close or the destructor forgets it
 * through Finished. Renaming, reading links and making links over typed names hand errno back on
 * failure.
 */
#include "platform/host/host_copy.h"

#include "platform/host/dos_drives.h"
#include "platform/host/temp_dir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name that cannot be resolved becomes "", so the host call made on it fails.
std::string HostPath(std::string_view name) {
    return DosResolveName(name).value_or("");
}

// stat follows links, so HostTargetKind reports a link by its target's kind.
HostKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return HostKind::File;
    if (S_ISDIR(info.st_mode))
        return HostKind::Directory;
    if (S_ISLNK(info.st_mode))
        return HostKind::Link;
    return HostKind::Other;
}

} // namespace

HostKind HostTargetKind(std::string_view name) {
    struct stat info {};
    return stat(HostPath(name).c_str(), &info) == 0 ? KindOf(info) : HostKind::Missing;
}

RawFile::~RawFile() {
    // The path is forgotten, not removed; whoever gave up the file decides whether it stays.
    Finished();
    if (m_fd >= 0)
        close(m_fd);
}

// The file is no longer the copy's to remove: closed, or given up (its
// owner removes it or keeps it).
void RawFile::Finished() {
    if (m_unfinished.empty())
        return;
    ForgetTemporaryPath(m_unfinished);
    m_unfinished.clear();
}

bool RawFile::Fail() {
    // errno is taken at once, before later calls can change it.
    m_error = errno;
    return false;
}

// Opens without blocking (a FIFO would wait for its other end; a regular
// file ignores the flag) and keeps what the file is.
bool RawFile::Open(const std::string& path, int flags, unsigned mode) {
    m_fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (m_fd < 0)
        return Fail();
    struct stat info {};
    if (fstat(m_fd, &info) != 0) {
        Fail();
    } else if (!S_ISREG(info.st_mode)) {
        m_otherKind = true;
        // Only regular files are used: a directory gives EISDIR, anything else EINVAL.
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else {
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_size = static_cast<std::uint64_t>(info.st_size);
        // 07777 keeps the set-id and sticky bits as well, but TakeModeAndTime passes on only 0777.
        m_mode = info.st_mode & 07777;
        m_modifiedSeconds = info.st_mtim.tv_sec;
        m_modifiedNanoseconds = info.st_mtim.tv_nsec;
        return true;
    }
    close(m_fd);
    m_fd = -1;
    return false;
}

bool RawFile::OpenForReading(std::string_view name) {
    return Open(HostPath(name), O_RDONLY, 0);
}

// A new file is the copy's own until it is closed: a signal that ends the
// run removes it. An existing file is the user's and is never removed by a
// signal, whatever happens to its contents.
bool RawFile::OpenForWriting(std::string_view name, const RawFile& source) {
    std::error_code ignored;
    std::string path = std::filesystem::absolute(HostPath(name), ignored).string();
    // The owner may write the new file until it takes the source's bits whole.
    if (CreateNotedPath(path, TemporaryKind::File, (source.m_mode & 0777) | S_IRUSR | S_IWUSR)) {
        // Noted before it is opened, so a signal during the copy removes the partial file.
        m_unfinished = path;
        if (Open(path, O_WRONLY | O_NOFOLLOW, 0))
            return true;
        unlink(path.c_str());
        Finished();
        return false;
    }
    // Only an existing file goes on; any other failure to create is final.
    if (errno != EEXIST)
        return Fail();
    if (!Open(path, O_WRONLY | O_NOFOLLOW, 0))
        return false;
    // An existing target whose owner may not write it is refused, for root too.
    if ((m_mode & S_IWUSR) == 0) {
        close(m_fd);
        m_fd = -1;
        m_error = EACCES;
        return false;
    }
    return true;
}

bool RawFile::SameFileAs(const RawFile& other) const {
    // Equal device and inode mean source and target are one file, and copying would destroy it.
    return m_device == other.m_device && m_inode == other.m_inode;
}

bool RawFile::Empty() {
    // An empty file needs no truncation; m_size 0 skips the call.
    return m_size == 0 || ftruncate(m_fd, 0) == 0 || Fail();
}

std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        // A signal interrupting the read is retried; a count of 0 is the end of the file.
        ssize_t count = read(m_fd, buffer, size);
        if (count >= 0)
            return count;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

bool RawFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t count = write(m_fd, data, size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return Fail();
        }
        // A write that takes nothing would loop for ever; it is reported as a full disk.
        if (count == 0) {
            m_error = ENOSPC;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

std::int64_t RawFile::SkipHole(RawFile& source) {
    off_t at = lseek(source.m_fd, 0, SEEK_CUR);
    if (at < 0)
        return 0;
    // SEEK_DATA finds the first data at or after `at`; ENXIO means none follows.
    off_t data = lseek(source.m_fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO && static_cast<std::uint64_t>(at) < source.m_size)
        data = static_cast<off_t>(source.m_size); // only a hole is left
    if (data > at) {
        // The output moves past the hole and is truncated there, so the hole appears in it too: at
        // 4096 with data at 12288, the output moves 8192 bytes on, the source goes to 12288, and
        // the answer is 8192.
        off_t end = lseek(m_fd, data - at, SEEK_CUR);
        if (end >= 0 && ftruncate(m_fd, end) == 0 && lseek(source.m_fd, data, SEEK_SET) == data)
            return data - at;
        if (end >= 0)
            lseek(m_fd, at - data, SEEK_CUR);
    }
    // No hole here, or the host cannot tell: both stay where they were.
    lseek(source.m_fd, at, SEEK_SET);
    return 0;
}

std::int64_t RawFile::CopyInHost(RawFile& source, std::size_t size) {
    // Null offsets make both descriptors' own positions advance; an error and an empty copy both
    // give 0.
    ssize_t count = copy_file_range(source.m_fd, nullptr, m_fd, nullptr, size, 0);
    return count > 0 ? count : 0;
}

bool RawFile::TakeModeAndTime(const RawFile& source) {
    unsigned wanted = source.m_mode & 0777;
    if (m_mode != wanted && fchmod(m_fd, static_cast<mode_t>(wanted)) != 0)
        return Fail();
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = static_cast<time_t>(source.m_modifiedSeconds);
    times[1].tv_nsec = source.m_modifiedNanoseconds;
    return futimens(m_fd, times) == 0 || Fail();
}

bool RawFile::Sync() {
    return fsync(m_fd) == 0 || Fail();
}

bool RawFile::Close() {
    // Forgotten before closing, so a signal cannot remove a file that is already finished.
    Finished();
    int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0 || Fail();
}

RenameResult HostRename(std::string_view from, std::string_view to, int& error) {
    if (rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0)
        return RenameResult::Renamed;
    error = errno;
    // EXDEV is told apart, so that a caller can copy and delete instead.
    return error == EXDEV ? RenameResult::OtherFileSystem : RenameResult::Failed;
}

bool HostReadLink(std::string_view name, std::string& target) {
    std::string path = HostPath(name);
    // readlink cuts a long target without saying so; a result that fills the buffer may be cut, so
    // the buffer is doubled (256, 512, ...) until it fits.
    std::string text(256, '\0');
    for (;;) {
        ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            target = text;
            return true;
        }
        text.resize(text.size() * 2);
    }
}

bool HostMakeLink(const std::string& target, std::string_view name, int& error) {
    if (symlink(target.c_str(), HostPath(name).c_str()) == 0)
        return true;
    error = errno;
    return false;
}
