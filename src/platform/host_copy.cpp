/*
 * Gives the copy code a host-side view of DOS names. Each name is resolved to a host path, and
 * stat or lstat classifies it. RawFile holds one descriptor, opened for reading or created and
 * emptied for writing, and offers reads, full writes, in-kernel copying, taking the source's mode
 * and modification time, sync and close. Failures leave an errno value in m_error. HostRename
 * reports a move across file systems (EXDEV) apart from other failures, and links can be read and
 * made.
 */
#include "platform/host_copy.h"

#include "platform/dos_drives.h"
#include "platform/dos_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HostPath(std::string_view name) {
    // A name that does not resolve becomes an empty path, and every host call on an empty path
    // fails with ENOENT.
    return DosResolveName(name).value_or("");
}

HostKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return HostKind::File;
    if (S_ISDIR(info.st_mode))
        return HostKind::Directory;
    if (S_ISLNK(info.st_mode))
        return HostKind::Link;
    return HostKind::Other;
}

// Opens without blocking (a FIFO would wait for its other end), then makes
// the descriptor an ordinary blocking one again.
int OpenRegular(const std::string& path, int flags, int& error) {
    // The mode 0600 applies only when O_CREAT makes a new file; O_CLOEXEC keeps the descriptor out
    // of child processes.
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    // Checking with fstat tests the file actually opened, not whatever the path names later. A
    // directory opened read-only passes open, so it is refused here with EISDIR. A failed fstat
    // leaves info zeroed and reports EINVAL, as any other non-regular file does.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

HostKind HostLinkKind(std::string_view name) {
    struct stat info {};
    // lstat describes a link itself, so a link whose target is gone is still Link here but Missing
    // in HostTargetKind.
    return lstat(HostPath(name).c_str(), &info) == 0 ? KindOf(info) : HostKind::Missing;
}

HostKind HostTargetKind(std::string_view name) {
    struct stat info {};
    return stat(HostPath(name).c_str(), &info) == 0 ? KindOf(info) : HostKind::Missing;
}

// -1 means no descriptor; Close sets it, so the destructor never closes twice.
RawFile::~RawFile() {
    if (m_fd >= 0)
        close(m_fd);
}

bool RawFile::Fail() {
    // Returns false so that callers can end with return Fail() or with a call == 0 || Fail().
    m_error = errno;
    return false;
}

bool RawFile::OpenForReading(std::string_view name) {
    m_fd = OpenRegular(HostPath(name), O_RDONLY, m_error);
    return m_fd >= 0;
}

bool RawFile::Create(std::string_view name) {
    std::string path = HostPath(name);
    // A DOS read-only file is refused with EACCES before anything on the host is opened or
    // truncated.
    if (DosIsReadOnlyFile(name)) {
        m_error = EACCES;
        return false;
    }
    // Never written through a link: a failed copy could not remove what it
    // wrote at the far end of one.
    m_fd = OpenRegular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, m_error);
    if (m_fd < 0)
        return false;
    // The file is emptied only after OpenRegular has confirmed a regular file, so nothing else is
    // truncated.
    if (ftruncate(m_fd, 0) != 0)
        return Fail();
    return true;
}

// Retries on EINTR; returns the byte count, 0 at end of file, or -1 with m_error set.
std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    for (;;) {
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
        // Short writes advance data and shrink size until every byte is stored.
        ssize_t count = write(m_fd, data, size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return Fail();
        }
        // A write that stores nothing would loop forever, so it is reported as a full disk.
        if (count == 0) {
            m_error = ENOSPC;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

std::int64_t RawFile::CopyInHost(RawFile& source, std::size_t size) {
    // Null offsets make the kernel use and advance both descriptors' file positions. A failure and
    // the end of the source both give 0, and m_error is not set.
    ssize_t count = copy_file_range(source.m_fd, nullptr, m_fd, nullptr, size, 0);
    return count > 0 ? count : 0;
}

bool RawFile::TakeModeAndTime(const RawFile& source) {
    struct stat info {};
    if (fstat(source.m_fd, &info) != 0)
        return Fail();
    // Only the permission bits are taken; setuid, setgid and sticky bits are dropped.
    if (fchmod(m_fd, info.st_mode & 0777) != 0)
        return Fail();
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1] = info.st_mtim;
    // futimens sets the access time from times[0] and the modification time from times[1].
    return futimens(m_fd, times) == 0 || Fail();
}

bool RawFile::Sync() {
    return fsync(m_fd) == 0 || Fail();
}

bool RawFile::Close() {
    int fd = m_fd;
    // m_fd is cleared before close, so even a failed close leaves nothing for the destructor to
    // close.
    m_fd = -1;
    return close(fd) == 0 || Fail();
}

RenameResult HostRename(std::string_view from, std::string_view to, int& error) {
    if (rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0)
        return RenameResult::Renamed;
    error = errno;
    return error == EXDEV ? RenameResult::OtherFileSystem : RenameResult::Failed;
}

bool HostReadLink(std::string_view name, std::string& target) {
    std::string path = HostPath(name);
    // readlink neither adds a NUL nor says it cut the text, so a result that fills the buffer is
    // retried in one twice as large: a 300-byte target returns 256 first, then 300 from a 512-byte
    // buffer.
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
    // The target is stored as given, not resolved to a host path; only the link's own name is.
    if (symlink(target.c_str(), HostPath(name).c_str()) == 0)
        return true;
    error = errno;
    return false;
}
