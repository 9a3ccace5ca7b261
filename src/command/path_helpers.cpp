// None of these helpers changes the current drive or directory: they ask the
// file services what a change would give instead, so there is nothing to put
// back on any path.
#include "command/path_helpers.h"

#include "platform/host/dos_drives.h"
#include "platform/host/profile.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// Both separators become "/"; one trailing separator goes, except from a root
// ("/" or "x:/").
std::string TrimmedName(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    bool driveRoot = text.size() == 3 && DosHasDrivePrefix(text);
    if (text.size() > 1 && text.back() == '/' && !driveRoot)
        text.pop_back();
    return text;
}

bool IsBareDrive(const std::string& name) {
    return name.size() == 2 && DosHasDrivePrefix(name);
}

std::string Join(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path.append(name);
}

} // namespace

const char* DirectoryFullPath(std::string_view name, std::string& result) {
    std::string text = TrimmedName(name);
    if (IsBareDrive(text))
        text += '/';
    if (std::optional<std::string> path = DosDirectoryPath(text)) {
        result = *path;
        return result.c_str();
    }
    std::optional<std::string> resolved = DosResolveName(text);
    result = resolved ? *resolved : text;
    // A current directory that was removed under the run is no "/": the name
    // stays relative, and a listing of it finds nothing.
    std::string current = DosGetCurrentDirectory();
    if (!result.empty() && result[0] != '/' && !current.empty())
        result = Join(current, result);
    return result.c_str();
}

const char* FullPath(std::string_view name, std::string& result) {
    std::string text = TrimmedName(name);
    if (text.empty())
        return nullptr;
    if (IsBareDrive(text)) {
        std::optional<std::string> directory = DosGetDriveDirectory(text[0]);
        if (!directory)
            return nullptr;
        text = *directory;
    }
    if (std::optional<std::string> path = DosDirectoryPath(text)) {
        result = *path;
        return result.c_str();
    }
    std::size_t slash = text.rfind('/');
    std::optional<std::string> directory;
    std::string last;
    if (slash != std::string::npos) {
        // A name in a root ("/x", "a:/x") has the root itself as its directory.
        bool inRoot = slash == 0 || (slash == 2 && DosHasDrivePrefix(text));
        directory = DosDirectoryPath(text.substr(0, inRoot ? slash + 1 : slash));
        last = text.substr(slash + 1);
    } else if (DosHasDrivePrefix(text)) {
        directory = DosGetDriveDirectory(text[0]);
        last = text.substr(2);
    } else {
        directory = DosGetCurrentDirectory();
        last = text;
    }
    if (!directory || directory->empty())
        return nullptr;
    result = Join(*directory, last);
    return result.c_str();
}

bool IsDirectory(std::string_view name) {
    std::string full;
    return FullPath(name, full) != nullptr && DosDirectoryPath(full).has_value();
}

std::string ProgramFilePath(std::string_view fileName) {
    std::string name(fileName);
    std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".hlp" ? ProgramDataPath(name) : Join(SettingsDirectory(), name);
}
