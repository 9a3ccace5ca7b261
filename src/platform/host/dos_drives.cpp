// The drive table is read from "vesk.ini" again whenever that file has changed,
// so a setting written by the program or by hand takes effect at once.
#include "platform/host/dos_drives.h"

#include "platform/host/profile.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDriveCount = 26;

// toupper takes the char as unsigned char so negative chars stay defined; anything outside A-Z,
// including 0, gives -1.
int DriveIndex(char letter) {
    int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

std::optional<std::string> RealPath(const std::string& path) {
    // With a null buffer, realpath allocates the result, which is freed after copying; a path that
    // does not exist gives no value.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::string result = real;
    std::free(real);
    return result;
}

// An empty name gives the directory itself, which is how "x:" alone works; one '/' is added only
// when missing: "/" and "a" give "/a", "/mnt/d" and "a" give "/mnt/d/a".
std::string JoinPath(const std::string& directory, std::string_view name) {
    if (name.empty())
        return directory;
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path.append(name);
}

// A mapped directory in the form the current directory takes (links resolved),
// so that the longest-prefix rule can compare the two.
std::string NormalizeRoot(const std::string& directory) {
    if (std::optional<std::string> real = RealPath(directory))
        return *real;
    std::string root = directory;
    // For a directory that realpath cannot resolve, trailing slashes are trimmed but "/" is kept:
    // "/mnt/x//" becomes "/mnt/x".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

using DriveRoots = std::array<std::string, kDriveCount>; // empty: no such drive

DriveRoots LoadDriveRoots() {
    DriveRoots roots;
    // C is "/" before the section is read; a C entry overrides it, and a C entry that is not
    // absolute removes C.
    roots[DriveIndex('C')].assign(1, '/');
    for (const auto& [key, value] : ReadProfileSection("Drives", "vesk.ini")) {
        // Keys longer than one character or not a letter are skipped; a letter listed twice takes
        // its last entry.
        if (key.size() != 1 || DriveIndex(key[0]) < 0)
            continue;
        // Only an absolute directory maps a letter; anything else leaves it unmapped.
        roots[DriveIndex(key[0])] = !value.empty() && value[0] == '/' ? NormalizeRoot(value) : "";
    }
    return roots;
}

// What identifies one version of the profile file: its path and, when it
// exists, its inode, size and modification time.
std::string ProfileStamp() {
    std::string path = ProfileFilePath("vesk.ini");
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return path;
    return path + '\n' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec);
}

const DriveRoots& Roots() {
    static std::string stamp;
    static DriveRoots roots;
    // The table is rebuilt when the file is created, deleted or rewritten; the returned reference
    // is to the same static table, so a holder sees a later reload.
    if (std::string current = ProfileStamp(); current != stamp || stamp.empty()) {
        roots = LoadDriveRoots();
        stamp = current;
    }
    return roots;
}

// Each drive's current directory while it is not the current drive.
std::array<std::string, kDriveCount>& RememberedDirectories() {
    // Entries are written only by ChangeTo; readers check that an entry still lies under the
    // drive's current root, so one left from an older mapping is ignored.
    static std::array<std::string, kDriveCount> directories;
    return directories;
}

bool IsWithin(const std::string& path, const std::string& root) {
    // "/" holds every absolute path; otherwise the prefix must end at a component boundary:
    // "/mnt/d" holds "/mnt/d/x" but not "/mnt/data".
    if (root == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

char DriveOf(const std::string& directory) {
    const DriveRoots& roots = Roots();
    char best = 0;
    std::size_t bestLength = 0;
    for (int i = 0; i < kDriveCount; ++i) {
        // The longest root wins: with C at "/" and D at "/mnt/d", "/mnt/d/x" is on D; between
        // equal lengths the earlier letter stays.
        if (!roots[i].empty() && IsWithin(directory, roots[i]) &&
            (best == 0 || roots[i].size() > bestLength)) {
            best = static_cast<char>('A' + i);
            bestLength = roots[i].size();
        }
    }
    return best;
}

bool IsEnterableDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Changes the process's directory, first noting where the drive being left was.
bool ChangeTo(const std::string& path) {
    // The directory is read before chdir, after which the place being left could no longer be
    // read; it is recorded only if the change succeeds.
    std::string before = DosGetCurrentDirectory();
    if (chdir(path.c_str()) != 0)
        return false;
    if (char drive = DriveOf(before); drive != 0)
        RememberedDirectories()[DriveIndex(drive)] = before;
    return true;
}

} // namespace

std::string DosDriveLetters() {
    std::string letters;
    const DriveRoots& roots = Roots();
    for (int i = 0; i < kDriveCount; ++i) {
        if (!roots[i].empty())
            letters += static_cast<char>('A' + i);
    }
    return letters;
}

std::optional<std::string> DosDriveRoot(char letter) {
    int index = DriveIndex(letter);
    if (index < 0 || Roots()[index].empty())
        return std::nullopt;
    return Roots()[index];
}

char DosGetDrive() {
    return DriveOf(DosGetCurrentDirectory());
}

bool DosSetDrive(char letter) {
    std::optional<std::string> root = DosDriveRoot(letter);
    if (!root)
        return false;
    // Already on that drive, nothing changes; when no drive is current, DriveIndex(0) is -1 and
    // never matches.
    if (DriveIndex(letter) == DriveIndex(DosGetDrive()))
        return true;
    const std::string& remembered = RememberedDirectories()[DriveIndex(letter)];
    // The remembered directory is used only while it lies under the root and can still be entered;
    // otherwise the drive's root is used.
    if (!remembered.empty() && IsWithin(remembered, *root) && ChangeTo(remembered))
        return true;
    return ChangeTo(*root);
}

std::string DosGetCurrentDirectory() {
    char* directory = getcwd(nullptr, 0);
    if (directory == nullptr)
        return "";
    std::string result = directory;
    std::free(directory);
    return result;
}

std::optional<std::string> DosGetDriveDirectory(char letter) {
    if (letter == 0)
        return DosGetCurrentDirectory();
    std::optional<std::string> root = DosDriveRoot(letter);
    if (!root)
        return std::nullopt;
    if (DriveIndex(letter) == DriveIndex(DosGetDrive()))
        return DosGetCurrentDirectory();
    const std::string& remembered = RememberedDirectories()[DriveIndex(letter)];
    // The same fallback as DosSetDrive, except the remembered directory is not checked for still
    // existing.
    return !remembered.empty() && IsWithin(remembered, *root) ? remembered : *root;
}

bool DosChangeDirectory(std::string_view name) {
    std::optional<std::string> path = DosResolveName(name);
    // Only an empty typed name resolves to "", and it is refused here rather than handed to chdir.
    return path && !path->empty() && ChangeTo(*path);
}

bool DosHasDrivePrefix(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' && DriveIndex(name[0]) >= 0;
}

std::optional<std::string> DosResolveName(std::string_view name) {
    std::string path(name);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    // Without a drive prefix only the separators change, so a relative name stays relative.
    if (!DosHasDrivePrefix(path))
        return path;
    std::string rest = path.substr(2);
    if (!rest.empty() && rest[0] == '/') {
        std::optional<std::string> root = DosDriveRoot(path[0]);
        if (!root)
            return std::nullopt;
        // Leading separators are skipped, so "x:\\\\a" gives the root joined with "a", and "x:/"
        // alone gives the root itself.
        std::size_t start = rest.find_first_not_of('/');
        return JoinPath(*root, start == std::string::npos ? "" : rest.substr(start));
    }
    // "x:a" and "x:" are taken from the drive's own current directory, which is the process's one
    // when x is current.
    std::optional<std::string> directory = DosGetDriveDirectory(path[0]);
    if (!directory)
        return std::nullopt;
    return JoinPath(*directory, rest);
}

std::optional<std::string> DosDirectoryPath(std::string_view name) {
    std::optional<std::string> path = DosResolveName(name);
    if (!path || path->empty())
        return std::nullopt;
    // realpath resolves links, "." and ".." and fails on a missing path; the result must then be a
    // directory with search permission.
    std::optional<std::string> real = RealPath(*path);
    if (!real || !IsEnterableDirectory(*real))
        return std::nullopt;
    return real;
}
