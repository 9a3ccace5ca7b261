/*
 * Performs DOS-style file operations on host files. Typed names pass through HostPath, which
 * resolves drive prefixes, and each operation then makes the matching POSIX call. Whole-file
 * writes never overwrite in place: a noted temporary file is written beside the target and synced.
 * When a target exists, its owner and mode are carried over, and the temporary file is then
 * renamed onto it. Temporary paths are noted when made and forgotten once renamed or deleted.
 * Stream helpers work on the descriptor beneath a FILE; several of them flush so that the stream's
 * buffer and the descriptor agree.
 */
#include "platform/host/dos_files.h"

#include "platform/host/dos_clock.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_find.h"
#include "platform/host/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The host path of a typed name; empty when its drive does not exist (which
// every host call then refuses). A temporary file's name is used as it was
// made: a backslash in it is part of a name, not a separator.
std::string HostPath(std::string_view name) {
    if (IsTemporaryPath(name))
        return std::string(name);
    return DosResolveName(name).value_or("");
}

std::string TemporaryName(const std::string& directory, LPCSTR prefix, UINT number) {
    // At most three prefix characters, then the number in upper-case hex: directory "/tmp", prefix
    // "ABCD", number 255 give "/tmp/~ABCFF.tmp".
    std::string marker = prefix != nullptr ? std::string(prefix).substr(0, 3) : "";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", number);
    return directory + "/~" + marker + digits + ".tmp";
}

UINT NewNumber() {
    // The generator is seeded once per process, from random_device mixed with the process id.
    static std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    UINT number = 0;
    // Zero is skipped, since GetTempFileName takes a unique of 0 as "choose a number" and returns
    // 0 for failure.
    while (number == 0)
        number = static_cast<UINT>(generator());
    return number;
}

// The open flags of an fopen mode ("r", "w", "a", with "+" and "b").
int OpenFlags(const char* mode) {
    bool update = std::strchr(mode, '+') != nullptr;
    // "r" gives O_RDONLY; "w" gives O_WRONLY|O_CREAT|O_TRUNC; "a+" gives O_RDWR|O_CREAT|O_APPEND;
    // "b" changes nothing.
    int access = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    int creation = mode[0] == 'w' ? O_CREAT | O_TRUNC : mode[0] == 'a' ? O_CREAT | O_APPEND : 0;
    return access | creation | O_CLOEXEC;
}

// A temporary file the layer made is opened without following a link that
// was put in its place meanwhile.
FilePtr OpenTemporaryFile(const std::string& path, const char* mode) {
    // Mode 0600 applies only if the file is created here.
    int fd = open(path.c_str(), OpenFlags(mode) | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    FilePtr file(fdopen(fd, mode));
    // When fdopen fails, no FILE owns the descriptor, so it is closed here.
    if (!file)
        close(fd);
    return file;
}

// The absolute host path of the file a typed name leads to, links followed.
std::optional<std::string> LinkedFile(std::string_view name) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(HostPath(name).c_str(), nullptr),
                                                     &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

} // namespace

std::optional<std::string> DosCreateReplacement(std::string_view name) {
    std::optional<std::string> file = LinkedFile(name);
    if (!file)
        return std::nullopt;
    // The replacement is made in the directory of the file the links lead to, so the later rename
    // stays within one file system and keeps any link in place; realpath's result always has a
    // '/'.
    return CreateNotedPathLike(file->substr(0, file->rfind('/') + 1) + ".~vesk-",
                               TemporaryKind::File);
}

bool DosReplaceFile(std::string_view replacement, std::string_view name) {
    std::optional<std::string> file = LinkedFile(name);
    struct stat info {};
    // The target must exist; its stat supplies the owner and mode given to the replacement.
    if (!file || stat(file->c_str(), &info) != 0)
        return false;
    std::string from = HostPath(replacement);
    // The new text is on the disk before it takes the old one's place.
    int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // If the sync fails, the target is left untouched.
    bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced)
        return false;
    // The owner first, as a change of owner clears the set-id bits; only root
    // may give a file to another owner, and the file keeps its mode anyway.
    if (chown(from.c_str(), info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return false;
    // 07777 keeps the set-id and sticky bits with the permissions; rename then puts the new file
    // in the old one's place in one step.
    if (chmod(from.c_str(), info.st_mode & 07777) != 0 || rename(from.c_str(), file->c_str()) != 0)
        return false;
    // The temporary name is forgotten only after the rename succeeds; on failure the caller still
    // owns the file.
    ForgetTemporaryPath(from);
    return true;
}

namespace {

bool WriteAllTo(const std::string& path, std::string_view bytes) {
    FilePtr file = DosOpenFile(path, "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                   std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    // fclose may overwrite errno, so the write error is kept and reported in preference to a close
    // error.
    int error = errno;
    bool closed = std::fclose(file.release()) == 0;
    if (!written)
        errno = error;
    return written && closed;
}

} // namespace

bool DosWriteWholeFile(std::string_view name, std::string_view bytes) {
    // Whether the name leads to an existing file decides between replacing and creating.
    bool replacing = LinkedFile(name).has_value();
    std::string path = HostPath(name);
    // A name ending in '/' names a directory, so EISDIR is reported.
    if (path.empty() || path.back() == '/') {
        errno = path.empty() ? ENOENT : EISDIR;
        return false;
    }
    std::optional<std::string> made =
        replacing ? DosCreateReplacement(name)
                  : CreateNotedPathLike(path.substr(0, path.rfind('/') + 1) + ".~vesk-",
                                        TemporaryKind::File, 0666);
    if (!made)
        return false;
    bool done = WriteAllTo(*made, bytes) &&
                (replacing ? DosReplaceFile(*made, name) : rename(made->c_str(), path.c_str()) == 0);
    int error = errno;
    // A successful DosReplaceFile already forgot the name; after a plain rename it is forgotten
    // here, and on failure the temporary file is removed.
    if (done && !replacing)
        ForgetTemporaryPath(*made);
    if (!done) {
        unlink(made->c_str());
        ForgetTemporaryPath(*made);
    }
    // errno is restored so the caller sees the failing step's error, not one from unlink.
    errno = error;
    return done;
}

bool DosWriteThrough(std::FILE* stream, std::string_view bytes) {
    // Flushing first puts the stream's buffered bytes ahead of these, which then bypass its
    // buffer.
    if (std::fflush(stream) != 0)
        return false;
    int fd = fileno(stream);
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the loop goes on with the rest and retries after
        // EINTR.
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::uint64_t> DosRegularFileSize(std::FILE* stream) {
    struct stat info {};
    // Pipes, devices and other non-regular files give no size.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// The C library may read ahead while it seeks; flushing a stream that reads
// drops what it holds and moves the file's position back to the stream's.
bool DosSetStreamPosition(std::FILE* stream, std::uint64_t offset) {
    // An offset beyond off_t's range is refused rather than turning negative.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fflush(stream) == 0;
}

long long DosReadAt(std::FILE* stream, std::uint64_t offset, char* buffer, std::size_t size) {
    int fd = fileno(stream);
    std::size_t done = 0;
    while (done < size) {
        // pread moves neither the stream's nor the descriptor's position; at end of file it
        // returns short: 100 bytes at offset 950 of a 1000-byte file give 50.
        ssize_t count = pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<long long>(done);
}

HostCopy DosCopyFileData(std::FILE* from, std::FILE* to, std::size_t piece,
                         const std::function<bool()>& goOn) {
    int in = fileno(from);
    int out = fileno(to);
    struct stat source {};
    struct stat target {};
    // Files of the kernel's own file systems claim no size (or a page) and
    // cannot be copied this way: they are read.
    if (fstat(in, &source) != 0 || fstat(out, &target) != 0 || !S_ISREG(source.st_mode) ||
        !S_ISREG(target.st_mode) || source.st_size == 0)
        return HostCopy::NotPossible;
    // The copy starts where the stream stands (it may have been read or moved)
    // and leaves the stream where the copy stopped.
    off_t offset = ftello(from);
    if (offset < 0)
        return HostCopy::NotPossible;
    HostCopy result = HostCopy::Done;
    for (bool first = true;; first = false) {
        // The source offset advances through &offset, the target's through its own descriptor
        // position; at most piece bytes move per call, with goOn asked after each piece.
        ssize_t copied = copy_file_range(in, &offset, out, nullptr, piece, 0);
        // Nothing copied on the first call means the data cannot be had this way; zero later means
        // end of file.
        if (copied < 0 || (copied == 0 && first)) {
            result = HostCopy::NotPossible;
            break;
        }
        if (copied == 0)
            break;
        if (!goOn()) {
            result = HostCopy::Stopped;
            break;
        }
    }
    // If the stream cannot be moved to where the copy stopped, the result is Stopped even after a
    // full copy.
    if (fseeko(from, offset, SEEK_SET) != 0)
        return HostCopy::Stopped;
    return result;
}

std::string TemporaryDirectory() {
    const char* value = std::getenv("TMPDIR");
    struct stat info {};
    // TMPDIR counts only as an absolute directory that can be written and searched.
    if (value != nullptr && value[0] == '/' && stat(value, &info) == 0 && S_ISDIR(info.st_mode) &&
        access(value, W_OK | X_OK) == 0)
        return value;
    return "/tmp";
}

bool DosMakeDirectory(std::string_view name) {
    return mkdir(HostPath(name).c_str(), 0777) == 0;
}

bool DosRemoveDirectory(std::string_view name) {
    return rmdir(HostPath(name).c_str()) == 0;
}

bool DosDeleteFile(std::string_view name) {
    std::string path = HostPath(name);
    if (unlink(path.c_str()) != 0)
        return false;
    // A deleted temporary file stops being noted.
    ForgetTemporaryPath(path);
    return true;
}

bool DosIsLink(std::string_view name) {
    struct stat info {};
    return lstat(HostPath(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

namespace {

bool SameInode(const struct stat& first, const struct stat& second) {
    // The same device and inode mean one file under two names, through a hard link or a symbolic
    // link.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool DosSameFile(std::string_view a, std::string_view b) {
    struct stat first {};
    struct stat second {};
    return stat(HostPath(a).c_str(), &first) == 0 && stat(HostPath(b).c_str(), &second) == 0 &&
           SameInode(first, second);
}

bool DosSameRegularFile(std::string_view a, std::string_view b) {
    struct stat first {};
    // a is read a second time to require a regular file.
    return DosSameFile(a, b) && stat(HostPath(a).c_str(), &first) == 0 &&
           S_ISREG(first.st_mode);
}

bool DosStreamWritesFile(std::FILE* stream, std::string_view name) {
    struct stat written {};
    struct stat named {};
    // Comparing inodes catches the same file reached by another name or through a link.
    return stream != nullptr && fstat(fileno(stream), &written) == 0 &&
           S_ISREG(written.st_mode) && stat(HostPath(name).c_str(), &named) == 0 &&
           SameInode(written, named);
}

bool DosGetFileAttributes(std::string_view name, unsigned& attributes) {
    std::string path = HostPath(name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // stat fails but lstat succeeds only for a link whose target is missing.
        if (lstat(path.c_str(), &info) != 0)
            return false;
        attributes = FA_SYSTEM; // a dangling link
    } else if (S_ISDIR(info.st_mode)) {
        attributes = FA_DIREC;
    } else {
        attributes = S_ISREG(info.st_mode) ? FA_ARCH : FA_SYSTEM;
    }
    // Only the owner's write bit counts; a link is never marked read-only.
    if ((info.st_mode & S_IWUSR) == 0 && !S_ISLNK(info.st_mode))
        attributes |= FA_RDONLY;
    // Hidden-ness goes by the last path component; a path ending in '/' gives an empty one.
    if (DosIsHiddenName(path.substr(path.find_last_of('/') + 1)))
        attributes |= FA_HIDDEN;
    return true;
}

bool DosSetFileAttributes(std::string_view name, unsigned attributes) {
    std::string path = HostPath(name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears all three write bits, clearing it restores only the owner's: 0644
    // becomes 0444, and 0444 becomes 0644; other attributes are ignored.
    mode_t wanted = (attributes & FA_RDONLY) != 0 ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                    : (mode & S_IWUSR) == 0       ? mode | S_IWUSR
                                                  : mode;
    return wanted == mode || chmod(path.c_str(), wanted) == 0;
}

bool DosIsReadOnlyFile(std::string_view name) {
    struct stat info {};
    // A directory never counts as read-only here.
    return stat(HostPath(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
           (info.st_mode & S_IWUSR) == 0;
}

bool DosGetFileDateTime(std::string_view name, WORD& date, WORD& time) {
    struct stat info {};
    if (stat(HostPath(name).c_str(), &info) != 0)
        return false;
    // Nanoseconds are dropped; the DOS words keep only two-second steps.
    DosPackHostTime(info.st_mtim.tv_sec, date, time);
    return true;
}

bool DosSetFileDateTime(std::string_view name, WORD date, WORD time) {
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = static_cast<time_t>(DosHostTime(date, time));
    return utimensat(AT_FDCWD, HostPath(name).c_str(), times, 0) == 0;
}

bool DosGetDiskSpace(char drive, std::uint64_t& freeBytes, std::uint64_t& totalBytes) {
    // Drive 0 means the current drive; when no drive is current, DosDriveRoot(0) gives none and
    // the call fails.
    std::optional<std::string> directory = DosDriveRoot(drive != 0 ? drive : DosGetDrive());
    struct statvfs info {};
    if (!directory || statvfs(directory->c_str(), &info) != 0)
        return false;
    // f_bavail counts blocks open to unprivileged users; both counts are in fragment-size units.
    freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    totalBytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
    return true;
}

FilePtr DosOpenFile(std::string_view name, const char* mode) {
    bool writes = std::string_view(mode).find_first_of("wa+") != std::string_view::npos;
    // A writing mode ("w", "a" or any "+") on a read-only file is refused with EACCES before any
    // open, even where the host would allow it.
    if (writes && DosIsReadOnlyFile(name)) {
        errno = EACCES;
        return nullptr;
    }
    if (IsTemporaryPath(name))
        return OpenTemporaryFile(std::string(name), mode);
    std::optional<std::string> path = DosResolveName(name);
    if (!path)
        return nullptr;
    return FilePtr(std::fopen(path->c_str(), mode));
}

UINT GetTempFileName(BYTE, LPCSTR prefix, UINT unique, std::string& tempFileName) {
    std::string directory = TemporaryDirectory();
    // With a unique number there is one try; otherwise up to 100 random numbers, ending early on
    // any error but EEXIST.
    for (int attempt = 0; attempt < (unique != 0 ? 1 : 100); ++attempt) {
        UINT number = unique != 0 ? unique : NewNumber();
        std::string name = TemporaryName(directory, prefix, number);
        if (CreateNotedPath(name, TemporaryKind::File)) {
            tempFileName = name;
            return number;
        }
        if (errno != EEXIST)
            break;
    }
    // On failure the name is cleared and 0 returned.
    tempFileName.clear();
    return 0;
}
