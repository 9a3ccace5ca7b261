/*
 * Lists, measures and removes entries relative to an open directory descriptor, and builds on that
 * a depth-first walk with a stack of levels of its own. Each HostDirectory owns one DIR stream and
 * keeps the device and inode it had when opened. HostTreeWalk keeps only its deepest levels open.
 * It reads a shallower level through into memory before closing it, and on the way back reopens it
 * through ".." only while the device and inode still match. The protection set and the time and
 * rmdir helpers resolve typed names the same way.
 */
#include "platform/host/host_tree.h"

#include "platform/host/dos_drives.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_DIRECTORY refuses a non-directory and O_NOFOLLOW refuses a link as the last component, so no
// open here lands in a link's target; O_CLOEXEC keeps the descriptor from started programs.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The host path of a typed name without the separators at its end ("/" stays).
std::string HostPathOf(std::string_view name) {
    // A name that cannot be resolved gives an empty path, which every caller treats as missing.
    // The trailing slashes go because lstat or O_NOFOLLOW on "/a/link/" would follow the link.
    std::string path = DosResolveName(name).value_or("");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

HostKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return HostKind::File;
    if (S_ISDIR(mode))
        return HostKind::Directory;
    return S_ISLNK(mode) ? HostKind::Link : HostKind::Other;
}

// DT_UNKNOWN maps to Missing only as a marker: Next then asks fstatat for the real kind.
HostKind KindOfType(unsigned char type) {
    switch (type) {
    case DT_REG:
        return HostKind::File;
    case DT_DIR:
        return HostKind::Directory;
    case DT_LNK:
        return HostKind::Link;
    case DT_UNKNOWN:
        return HostKind::Missing; // the directory reading did not say
    default:
        return HostKind::Other;
    }
}

HostFileId FileIdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// What a directory is, links followed; none when there is no such directory.
std::optional<HostFileId> DirectoryIdOf(const std::string& path) {
    // stat follows links, so a link to a directory yields that directory's id.
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FileIdOf(info);
}

// HOME wins when set and not empty, else the password entry of the real user id; an empty answer
// leaves no home protected.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_dir;
    return "";
}

} // namespace

struct HostDirectory::Stream {
    DIR* dir = nullptr;
    ~Stream() { closedir(dir); }
};

HostKind HostKindOf(std::string_view name) {
    struct stat info {};
    std::string path = HostPathOf(name);
    if (path.empty() || lstat(path.c_str(), &info) != 0)
        return HostKind::Missing;
    return KindOfMode(info.st_mode);
}

// fdopendir takes the descriptor over only when it succeeds; otherwise dir stays null and
// FromDescriptor closes the descriptor.
HostDirectory::HostDirectory(int descriptor, HostFileId id)
    : m_stream(std::make_unique<Stream>()), m_id(id) {
    m_stream->dir = fdopendir(descriptor);
}

HostDirectory::~HostDirectory() = default;

// Consumes the descriptor: a negative one from a failed open or openat gives none, and any later
// failure closes it here.
std::unique_ptr<HostDirectory> HostDirectory::FromDescriptor(int descriptor) {
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        close(descriptor);
        return nullptr;
    }
    std::unique_ptr<HostDirectory> directory(new HostDirectory(descriptor, FileIdOf(info)));
    if (directory->m_stream->dir == nullptr) {
        close(descriptor);
        return nullptr;
    }
    return directory;
}

std::unique_ptr<HostDirectory> HostDirectory::Open(std::string_view name) {
    std::string path = HostPathOf(name);
    if (path.empty())
        return nullptr;
    return FromDescriptor(open(path.c_str(), kDirectoryFlags));
}

std::unique_ptr<HostDirectory> HostDirectory::OpenChild(const std::string& name) const {
    return FromDescriptor(openat(dirfd(m_stream->dir), name.c_str(), kDirectoryFlags));
}

bool HostDirectory::Next(HostEntry& entry) {
    int descriptor = dirfd(m_stream->dir);
    for (;;) {
        // readdir returns null both at the end and on an error, so only an errno set by it marks a
        // failure, and m_failed then stays set.
        errno = 0;
        dirent* found = readdir(m_stream->dir);
        if (found == nullptr) {
            m_failed = m_failed || errno != 0;
            return false;
        }
        std::string_view name = found->d_name;
        if (name == "." || name == "..")
            continue;
        entry.name = name;
        entry.kind = KindOfType(found->d_type);
        struct stat info {};
        // With no d_type, fstatat without following gives the entry's own kind; a name gone
        // meanwhile stays Missing.
        if (entry.kind == HostKind::Missing)
            entry.kind = fstatat(descriptor, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                             ? KindOfMode(info.st_mode)
                             : HostKind::Missing;
        entry.target = entry.kind;
        // Only for a link, an fstatat that follows it gives the target's kind; a dangling or
        // looping link gives Missing.
        if (entry.kind == HostKind::Link)
            entry.target = fstatat(descriptor, found->d_name, &info, 0) == 0
                               ? KindOfMode(info.st_mode)
                               : HostKind::Missing;
        return true;
    }
}

std::optional<HostFileId> HostDirectory::IdOf(const std::string& name) const {
    struct stat info {};
    if (fstatat(dirfd(m_stream->dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileIdOf(info);
}

std::unique_ptr<HostDirectory> HostDirectory::OpenParent() const {
    return FromDescriptor(openat(dirfd(m_stream->dir), "..", kDirectoryFlags));
}

// ownerWrites is the owner's write bit alone, not whether this process may write.
std::optional<HostFileInfo> HostDirectory::InfoOf(const std::string& name) const {
    struct stat info {};
    if (fstatat(dirfd(m_stream->dir), name.c_str(), &info, 0) != 0)
        return std::nullopt;
    return HostFileInfo{static_cast<std::uint64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec),
                        (info.st_mode & S_IWUSR) != 0};
}
std::uint64_t HostDirectory::SizeOf(const std::string& name) const {
    struct stat info {};
    if (fstatat(dirfd(m_stream->dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode))
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool HostDirectory::RemoveFile(const std::string& name) {
    return unlinkat(dirfd(m_stream->dir), name.c_str(), 0) == 0;
}

bool HostDirectory::RemoveDirectory(const std::string& name, bool& notEmpty) {
    if (unlinkat(dirfd(m_stream->dir), name.c_str(), AT_REMOVEDIR) == 0)
        return true;
    notEmpty = errno == ENOTEMPTY || errno == EEXIST;
    return false;
}

namespace {

// Directories the walk keeps open at once; deeper ones are reached again
// through "..".
constexpr std::size_t kOpenLevels = 8;

} // namespace

// One directory on the walk's stack. Levels before m_firstOpen have no directory and give their
// entries from waiting, with taken counting those already given.
struct HostTreeWalk::Level {
    Level(std::unique_ptr<HostDirectory> opened, HostEntry self, std::size_t length)
        : directory(std::move(opened)), id(directory->Id()), entry(std::move(self)),
          pathLength(length) {}

    std::unique_ptr<HostDirectory> directory; // none while the walk keeps it closed
    HostFileId id;
    HostEntry entry;                // the directory itself, as its parent lists it
    std::size_t pathLength = 0;     // its path is the walk's path cut to this
    std::vector<HostEntry> waiting; // read before it was closed, still to come
    std::size_t taken = 0;          // of the waiting entries
    bool closedOnce = false;        // its entries come from waiting only
    bool readFailed = false;
    bool skipping = false;
};

HostTreeWalk::HostTreeWalk(std::unique_ptr<HostDirectory> root, std::string path)
    : m_path(std::move(path)) {
    m_levels.emplace_back(std::move(root), HostEntry{}, m_path.size());
}

HostTreeWalk::~HostTreeWalk() = default;

HostDirectory& HostTreeWalk::Directory() {
    return *m_levels.back().directory;
}

// The next entry of a level, from what was read before it was closed or from
// the open directory.
bool HostTreeWalk::NextOf(Level& level) {
    if (level.skipping)
        return false;
    if (level.taken < level.waiting.size()) {
        m_entry = std::move(level.waiting[level.taken++]);
        return true;
    }
    // A closed level whose waiting entries are used up is done; even when reopened through "..",
    // its directory is not read again.
    if (level.closedOnce)
        return false;
    if (!level.directory->Next(m_entry)) {
        level.readFailed = level.directory->Failed();
        return false;
    }
    return true;
}

HostTreeWalk::Step HostTreeWalk::Next() {
    // A failed Enter is reported first, while Path() still names the directory that could not be
    // opened.
    if (m_childUnreadable) {
        m_childUnreadable = false;
        return Step::Unreadable;
    }
    while (!m_ended && !m_levels.empty()) {
        Level& level = m_levels.back();
        // The previous step may have left a child's path here; cutting back to this level's length
        // puts the next name under it.
        m_path.resize(level.pathLength);
        if (NextOf(level)) {
            m_path.append("/").append(m_entry.name);
            return Step::Entry;
        }
        // Unreadable comes once; skipping then makes the next call leave the level instead.
        if (level.readFailed) {
            level.readFailed = false;
            level.skipping = true;
            return Step::Unreadable;
        }
        if (m_levels.size() == 1)
            break;
        // The parent is reopened before the pop so that, on Left, Directory() is the directory
        // holding the one just left.
        if (!ReopenParentOfTop()) {
            // The way back is gone (the tree was moved meanwhile): the walk
            // ends here rather than go on in another directory.
            m_ended = true;
            m_path.resize(m_levels[m_levels.size() - 2].pathLength);
            return Step::Unreadable;
        }
        // Path() already holds the left directory's path from the resize above; Entry() becomes
        // its entry as its parent listed it.
        m_entry = std::move(level.entry);
        m_levels.pop_back();
        return Step::Left;
    }
    m_ended = true;
    return Step::End;
}

bool HostTreeWalk::Enter() {
    // The child is opened relative to the top level, which is always open, so a renamed path above
    // it does not matter.
    std::unique_ptr<HostDirectory> child = Directory().OpenChild(m_entry.name);
    if (!child) {
        m_childUnreadable = true;
        return false;
    }
    // The child's path length includes the "/name" that Next appended, so its entries get paths
    // below it.
    m_levels.emplace_back(std::move(child), m_entry, m_path.size());
    CloseShallowest();
    return true;
}

void HostTreeWalk::SkipRest() {
    m_levels.back().skipping = true;
}

// Keeps at most kOpenLevels directories open: the shallowest open one is read
// to its end and closed. The open levels are always the deepest ones.
void HostTreeWalk::CloseShallowest() {
    // With kOpenLevels 8, a ninth open level makes the shallowest open one, m_levels[m_firstOpen],
    // be read through and closed, and m_firstOpen moves up by one.
    if (m_levels.size() - m_firstOpen <= kOpenLevels)
        return;
    Level& level = m_levels[m_firstOpen++];
    HostEntry entry;
    while (!level.skipping && level.directory->Next(entry))
        level.waiting.push_back(std::move(entry));
    // A read error met here is kept and reported as Unreadable once the walk comes back to this
    // level.
    level.readFailed = level.directory->Failed();
    level.directory.reset();
    level.closedOnce = true;
}

// Opens the directory that holds the top level again, when the walk had
// closed it, through the top level's "..": it must be the same directory.
bool HostTreeWalk::ReopenParentOfTop() {
    Level& parent = m_levels[m_levels.size() - 2];
    // Only a closed parent needs reopening; as the deepest closed level, it sits at m_firstOpen -
    // 1.
    if (parent.directory)
        return true;
    parent.directory = m_levels.back().directory->OpenParent();
    // Matching device and inode against the id recorded at the first open shows that ".." still
    // leads to the directory the walk left; m_firstOpen then moves back onto it.
    if (parent.directory && parent.directory->Id() == parent.id) {
        --m_firstOpen;
        return true;
    }
    parent.directory.reset();
    return false;
}

HostProtectedDirectories::HostProtectedDirectories() {
    // "/" and each drive root that resolves; an unresolved drive gives an empty path, which
    // DirectoryIdOf refuses.
    std::vector<std::string> roots{"/"};
    for (char letter : DosDriveLetters())
        roots.push_back(DosDriveRoot(letter).value_or(""));
    for (const std::string& root : roots)
        if (std::optional<HostFileId> id = DirectoryIdOf(root))
            m_roots.push_back(*id);
    m_home = DirectoryIdOf(HomeDirectory());
}

// Roots are checked first, so a home directory that is also a root answers kRoot.
HostProtectedDirectories::Kind HostProtectedDirectories::KindOf(HostFileId directory) const {
    for (const HostFileId& root : m_roots)
        if (root == directory)
            return kRoot;
    return m_home == directory ? kHome : kNone;
}

HostProtectedDirectories::Kind HostProtectedDirectories::KindOf(std::string_view name) const {
    std::optional<HostFileId> id = DirectoryIdOf(HostPathOf(name));
    return id ? KindOf(*id) : kNone;
}

// stat follows links, so a link to a writable plain file has its target's time set; a directory, a
// missing name or a file without the owner's write bit is refused.
bool HostSetWriteTime(std::string_view name, std::int64_t seconds) {
    std::string path = DosResolveName(name).value_or("");
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & S_IWUSR) == 0)
        return false;
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = static_cast<time_t>(seconds);
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool HostRemoveDirectory(std::string_view name, bool& notEmpty) {
    std::string path = HostPathOf(name);
    notEmpty = false;
    if (path.empty())
        return false;
    if (rmdir(path.c_str()) == 0)
        return true;
    notEmpty = errno == ENOTEMPTY || errno == EEXIST;
    return false;
}
