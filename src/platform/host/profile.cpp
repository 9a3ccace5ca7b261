// Private profile files over the host: the file is read whole for every call
// and written back whole through a temporary file that replaces it, so the
// settings survive a crash in the middle of a write.
#include "platform/host/profile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An unset variable and a set but empty one both give the empty string, so callers only test for
// emptiness.
std::string NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Falls back from $HOME to the password entry of the real user, then to the root directory, so a
// settings path can always be built.
std::string HomeDirectory() {
    std::string home = NonEmptyEnv("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// Letters compare through toupper, so "Window" and "WINDOW" match; strings of different length
// never do. The cast to unsigned char keeps bytes above 127 from reaching toupper as negative
// values.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Only spaces and tabs are stripped; an all-blank string gives "" because begin is then not before
// end.
std::string Trim(const std::string& text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// The file as lines, read and written whole.
class ProfileText {
  public:
    // A missing or unreadable file gives no lines, which every lookup treats as an empty profile.
    // A trailing carriage return is dropped so CRLF files parse the same, and Text writes them
    // back with LF alone.
    explicit ProfileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(line);
        }
    }

    // A header is a trimmed line starting with '['; the name runs to the first ']' and is trimmed,
    // so "  [ Main ] ; x" gives "Main", and a header without ']' takes the rest of the line.
    static std::optional<std::string> SectionName(const std::string& line) {
        std::string text = Trim(line);
        if (text.empty() || text.front() != '[')
            return std::nullopt;
        std::size_t close = text.find(']');
        return Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }

    // The key and value of a "key=value" line; none for comments and other lines.
    static std::optional<std::pair<std::string, std::string>> KeyValue(const std::string& line) {
        // Trimming first lets indented lines and spaces around '=' pass: " Width = 80 " gives
        // ("Width", "80"). Only the first '=' splits, so a value may hold further '=' signs.
        std::string text = Trim(line);
        std::size_t equals = text.find('=');
        if (text.empty() || text.front() == ';' || equals == std::string::npos)
            return std::nullopt;
        std::string key = Trim(text.substr(0, equals));
        if (key.empty())
            return std::nullopt;
        return std::make_pair(key, Trim(text.substr(equals + 1)));
    }

    // Returns the first matching header; a later section of the same name is never read or written
    // through this lookup, though SectionNames still lists it.
    std::optional<std::size_t> FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            std::optional<std::string> name = SectionName(m_lines[i]);
            if (name && EqualNoCase(*name, section))
                return i;
        }
        return std::nullopt;
    }

    // One past the last line of the section whose header is at index header.
    std::size_t SectionEnd(std::size_t header) const {
        // The range ends only at the next header or the end of the file, so it includes the
        // comments and blank lines that follow the entries.
        std::size_t i = header + 1;
        while (i < m_lines.size() && !SectionName(m_lines[i]))
            ++i;
        return i;
    }

    // Searches only between the header and the section end; when a key appears twice, the first
    // one wins.
    std::optional<std::size_t> FindKey(std::size_t header, const std::string& key) const {
        for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            auto entry = KeyValue(m_lines[i]);
            if (entry && EqualNoCase(entry->first, key))
                return i;
        }
        return std::nullopt;
    }

    // Entries keep file order and duplicates; comment lines and lines without '=' are skipped.
    std::vector<std::pair<std::string, std::string>> Entries(std::size_t header) const {
        std::vector<std::pair<std::string, std::string>> entries;
        for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (auto entry = KeyValue(m_lines[i]))
                entries.push_back(*entry);
        }
        return entries;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (const std::string& line : m_lines) {
            if (auto name = SectionName(line))
                names.push_back(*name);
        }
        return names;
    }

    void SetKey(const std::string& section, const std::string& key, const std::string& value) {
        std::optional<std::size_t> header = FindSection(section);
        if (!header) {
            // A missing section is appended at the end, after a blank separator line unless the
            // file is empty or already ends blank: [A], x=1 becomes [A], x=1, "", [B], k=v.
            if (!m_lines.empty() && !Trim(m_lines.back()).empty())
                m_lines.emplace_back();
            m_lines.push_back("[" + section + "]");
            m_lines.push_back(key + "=" + value);
            return;
        }
        if (std::optional<std::size_t> line = FindKey(*header, key)) {
            // The key keeps the spelling it already has in the file.
            m_lines[*line] = KeyValue(m_lines[*line])->first + "=" + value;
            return;
        }
        // A new key goes after the section's last entry, before the blank lines
        // that separate it from the next section.
        std::size_t at = SectionEnd(*header);
        // Example: lines [A], x=1, "", [B] and a new key y: SectionEnd is 3, the blank line at 2
        // moves the insert point to 2, giving [A], x=1, y=..., "", [B]. The loop never moves above
        // the line after the header.
        while (at > *header + 1 && Trim(m_lines[at - 1]).empty())
            --at;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
    }

    // Answers false when the section or key is missing, which lets the caller skip rewriting the
    // file.
    bool DeleteKey(const std::string& section, const std::string& key) {
        std::optional<std::size_t> header = FindSection(section);
        std::optional<std::size_t> line = header ? FindKey(*header, key) : std::nullopt;
        if (!line)
            return false;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
        return true;
    }

    // Removes the header and everything up to the next header, comments and blank lines included;
    // only the first section of that name goes.
    bool DeleteSection(const std::string& section) {
        std::optional<std::size_t> header = FindSection(section);
        if (!header)
            return false;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*header)));
        return true;
    }

    // Every line, the last included, ends in a single "\n".
    std::string Text() const {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + "\n";
        return text;
    }

  private:
    std::vector<std::string> m_lines;
};

// A temporary file beside the target that is removed unless it was renamed.
class TemporaryFile {
  public:
    // mkstemp replaces the six X's and creates the file with mode 0600 in the target's own
    // directory, so the later rename stays within one file system. On failure m_fd stays -1 and
    // m_path empty, and WriteAll then answers false.
    explicit TemporaryFile(const std::string& target) {
        std::string pattern = target + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        m_fd = mkstemp(name.data());
        if (m_fd >= 0)
            m_path = name.data();
    }
    // A file that was renamed has an empty m_path, so only a leftover temporary is unlinked.
    ~TemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Loops because write may store fewer bytes than asked. The mode is set explicitly since
    // mkstemp made the file 0600, and fsync puts the data on disk before the rename can make it
    // visible.
    bool WriteAll(const std::string& text, mode_t mode) {
        if (m_fd < 0)
            return false;
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            ssize_t written = write(m_fd, data, left);
            if (written < 0)
                return false;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return fchmod(m_fd, mode) == 0 && fsync(m_fd) == 0;
    }

    // The descriptor is marked closed even when close fails, so the destructor never closes it
    // twice. When rename fails, m_path is kept so the destructor removes the temporary, and the
    // target is untouched.
    bool ReplaceTarget(const std::string& target) {
        if (close(m_fd) != 0) {
            m_fd = -1;
            return false;
        }
        m_fd = -1;
        if (rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

  private:
    int m_fd = -1;
    std::string m_path;
};

// A profile that is a symbolic link is written where the link points, so the
// link survives the replacement.
std::string WriteTarget(const std::string& path) {
    // lstat looks at the link itself; realpath resolves the whole chain of links. When it cannot,
    // as for a dangling link, the path itself is returned and the rename replaces the link.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return path;
}

bool WriteProfile(const std::string& file, const ProfileText& profile) {
    // Only a bare file name lives in the settings directory, so only then is it created; an error
    // here is ignored and shows up as a failed write.
    if (file.find('/') == std::string::npos) {
        std::error_code error;
        fs::create_directories(SettingsDirectory(), error);
    }
    return ReplaceFileText(ProfileFilePath(file), profile.Text());
}

std::optional<std::string> FindValue(const std::string& section, const std::string& key,
                                     const std::string& file) {
    // The file is read again for each lookup; the first key matching without regard to case, in
    // the first matching section, gives the answer.
    for (const auto& entry : ReadProfileSection(section, file)) {
        if (EqualNoCase(entry.first, key))
            return entry.second;
    }
    return std::nullopt;
}

// Copies text into a Windows-style buffer; answers the count copied.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    // A null or zero-sized buffer receives nothing. Example: "hello" into size 4 copies "hel",
    // ends it with a NUL and answers 3.
    if (buffer == nullptr || size == 0)
        return 0;
    std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

// Copies a list of names, each NUL-ended, with a final extra NUL.
DWORD CopyOutList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0)
        return 0;
    // Example: names "ab" and "c" make the 5 bytes "ab\0c\0"; a buffer of 6 or more takes them
    // plus the final NUL, and the answer is 5.
    std::string list;
    for (const std::string& name : names)
        list.append(name).push_back('\0');
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    // With size 5 the same list keeps its first 3 bytes "ab\0", then two NULs, and answers 3; the
    // cut may fall inside a name. Size 1 gets only a NUL and 0.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

} // namespace

std::string SettingsDirectory() {
    if (std::string home = NonEmptyEnv("VESK_HOME"); !home.empty())
        return home;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (std::string config = NonEmptyEnv("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/')
        return config + "/vesk";
    return HomeDirectory() + "/.config/vesk";
}

// Example: "/usr/bin" and "help.txt" give "/usr/bin/help.txt" when it exists, else
// "/usr/share/vesk/help.txt" if that exists, else the first path again. exists reports false on an
// error, so an unreadable place counts as missing.
std::string ProgramDataPath(const std::string& programDirectory, const std::string& name) {
    fs::path beside = fs::path(programDirectory) / name;
    fs::path installed = fs::path(programDirectory).parent_path() / "share" / "vesk" / name;
    std::error_code error;
    if (!fs::exists(beside, error) && fs::exists(installed, error))
        return installed.string();
    return beside.string();
}

std::string ProgramDataPath(const std::string& name) {
    std::error_code error;
    // /proc/self/exe links to the running executable; when it cannot be read, the current
    // directory is used.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return ProgramDataPath(error ? std::string(".") : program.parent_path().string(), name);
}

std::string ProfileFilePath(const std::string& file) {
    if (file.find('/') != std::string::npos)
        return file;
    return SettingsDirectory() + "/" + file;
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    std::optional<std::string> value =
        section != nullptr && key != nullptr ? FindValue(section, key, file) : std::nullopt;
    if (!value)
        return static_cast<UINT>(defaultValue);
    // Example: "-42x" reads 42, stops at 'x' and answers -42 as a UINT; "" or "x" answers 0, not
    // the default, because the key exists.
    const char* p = value->c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long number = 0;
    // The loop stops as soon as the number passes INT_MAX, so long digit strings cannot overflow;
    // the clamp then gives 2147483647 for "99999999999" and -2147483647 for "-99999999999".
    for (; std::isdigit(static_cast<unsigned char>(*p)) && number <= INT_MAX; ++p)
        number = number * 10 + (*p - '0');
    number = std::min<long long>(number, INT_MAX);
    return static_cast<UINT>(static_cast<int>(negative ? -number : number));
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR file) {
    // Section names come in file order, duplicates included.
    if (section == nullptr)
        return CopyOutList(ProfileText(ProfileFilePath(file)).SectionNames(), buffer, size);
    if (key == nullptr) {
        std::vector<std::string> keys;
        for (const auto& entry : ReadProfileSection(section, file))
            keys.push_back(entry.first);
        return CopyOutList(keys, buffer, size);
    }
    std::optional<std::string> value = FindValue(section, key, file);
    // A value that was found wins even when it is empty; only a missing key falls back to the
    // default.
    return CopyOut(value ? *value : defaultValue != nullptr ? defaultValue : "", buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (section == nullptr || file == nullptr)
        return FALSE;
    ProfileText profile(ProfileFilePath(file));
    // SetKey always counts as a change, so setting a key to its current value still rewrites the
    // file.
    bool changed = true;
    if (key == nullptr)
        changed = profile.DeleteSection(section);
    else if (value == nullptr)
        changed = profile.DeleteKey(section, key);
    else
        profile.SetKey(section, key, value);
    // Deleting a missing key or section writes nothing and answers TRUE.
    return !changed || WriteProfile(file, profile) ? TRUE : FALSE;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& section,
                                                                    const std::string& file) {
    ProfileText profile(ProfileFilePath(file));
    std::optional<std::size_t> header = profile.FindSection(section);
    return header ? profile.Entries(*header) : std::vector<std::pair<std::string, std::string>>();
}

bool ReplaceFileText(const std::string& path, const std::string& text) {
    std::string target = WriteTarget(path);
    struct stat info {};
    // An existing file keeps its permission bits (07777 strips the file type); a new one gets
    // 0644.
    mode_t mode = stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    TemporaryFile temporary(target);
    // WriteAll runs first, so a failed write never renames a partial file over the target.
    return temporary.WriteAll(text, mode) && temporary.ReplaceTarget(target);
}
