#include "command/dir_lister.h"

#include "command/path_helpers.h"
#include "platform/host/dos_clock.h"

#include <cctype>

namespace {

// Every entry a lister may want: read-only, hidden, directory and archive.
constexpr unsigned kListedAttributes = FA_RDONLY | FA_HIDDEN | FA_DIREC | FA_ARCH;

bool IsDotOrDotDot(const std::string& name) {
    return name == "." || name == "..";
}

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The character at a position, NUL past the end (the matcher looks one element
// ahead without checking the length first).
char At(std::string_view text, std::size_t position) {
    return position < text.size() ? text[position] : '\0';
}

// One past the element that starts at a position: a class ends after its first
// "]".
std::size_t ElementEnd(std::string_view pattern, std::size_t position) {
    if (pattern[position] != '[')
        return position + 1;
    std::size_t close = pattern.find(']', position + 1);
    return close == std::string_view::npos ? pattern.size() : close + 1;
}

// Puts directory, "/" and name into path, reusing its storage (a walk makes
// one full name per entry).
void JoinPathInto(std::string& path, const std::string& directory, std::string_view name) {
    path.assign(directory);
    if (path.empty() || path.back() != '/')
        path += '/';
    path.append(name);
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string path;
    JoinPathInto(path, directory, name);
    return path;
}

} // namespace

const char* DirLister::NextEntry() {
    if (m_first) {
        m_first = false;
        m_rewind = false;
        m_count = 0;
        m_more = m_find.First(m_directory.empty() ? "*.*" : JoinPath(m_directory, "*.*"),
                              kListedAttributes);
        // Every readable directory holds "." at least.
        m_unreadable = !m_more;
    } else if (m_rewind) {
        m_rewind = false;
        m_count = 0;
        m_more = m_find.Rewind();
    } else if (m_more) {
        m_more = m_find.Next();
    } else {
        return nullptr;
    }
    while (m_more && IsDotOrDotDot(m_find.Record().Name()))
        m_more = m_find.Next();
    if (!m_more)
        return nullptr;
    m_entry = m_find.Record();
    ++m_count;
    return m_entry.Name().c_str();
}

unsigned DirLister::EntryAttributes() const {
    return m_more ? m_entry.Attributes() : 0;
}

std::uint64_t DirLister::EntrySize() const {
    return m_more ? m_entry.Size() : 0;
}

void DirLister::EntryDate(int& day, int& month, int& year) const {
    if (!m_more)
        return;
    DosDate date = UnpackDosDate(m_entry.Date());
    day = date.day;
    month = date.month;
    year = date.year - 1900;
}

void DirLister::EntryTime(int& hours, int& minutes) const {
    if (!m_more)
        return;
    DosTime time = UnpackDosTime(m_entry.Time());
    hours = time.hour;
    minutes = time.minute;
}

bool DirLister::EntryIsLink() const {
    return m_more && m_entry.IsLink();
}

void DirLister::SkipEntries(int count) {
    m_first = true;
    for (int i = 0; i < count && NextEntry() != nullptr; ++i) {
    }
}

void DirLister::RewindEntries() {
    if (!m_first)
        m_rewind = true;
}

void DirLister::TakeEntry(const DirLister& other) {
    m_entry = other.m_entry;
    m_more = other.m_more;
}

bool DirLister::EntryAttributesWithin(unsigned mask) const {
    return m_more && m_entry.AttributesWithin(mask);
}

const char* PatternLister::NextMatch() {
    while (const char* name = NextEntry()) {
        if (MatchName(name, m_pattern))
            return name;
    }
    return nullptr;
}

bool PatternLister::MatchElement(char c, std::string_view pattern, std::size_t position) {
    char element = pattern[position];
    if (element == '*' || element == '?')
        return true;
    if (element != '[')
        return Upper(c) == Upper(element);
    std::size_t close = pattern.find(']', position + 1);
    if (close == std::string_view::npos)
        return false;
    char upper = Upper(c);
    if (At(pattern, position + 2) == '-') {
        char from = Upper(At(pattern, position + 1));
        char to = Upper(At(pattern, position + 3));
        if (from > to)
            std::swap(from, to);
        return upper >= from && upper <= to;
    }
    for (std::size_t i = position + 1; i < close; ++i) {
        if (Upper(pattern[i]) == upper)
            return true;
    }
    return false;
}

bool PatternLister::MatchName(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    bool star = false;
    std::size_t starPosition = 0;
    while (p < pattern.size() && n < name.size()) {
        char element = pattern[p];
        if (element == '*') {
            starPosition = p + 1;
            if (starPosition == pattern.size()) {
                n = name.size();
                p = pattern.size();
                break;
            }
            std::size_t k = n;
            while (k < name.size() && !MatchElement(name[k], pattern, starPosition))
                ++k;
            if (k < name.size()) {
                star = true;
                n = k + 1;
                p = ElementEnd(pattern, starPosition);
                continue;
            }
            // The name ran out before the element after the star: "*." and
            // "*.*" still take a name without a dot.
            if (pattern[starPosition] != '.' ||
                pattern.find_first_not_of('*', starPosition + 1) != std::string_view::npos)
                return false;
            n = name.size();
            p = pattern.size();
            break;
        }
        if (element == '?' || MatchElement(name[n], pattern, p)) {
            p = ElementEnd(pattern, p);
            ++n;
            continue;
        }
        if (!star)
            return false;
        p = starPosition;
        ++n;
    }
    if (n < name.size())
        return false;
    return pattern.find_first_not_of('*', p) == std::string_view::npos;
}

const char* AttrLister::NextAllowed() {
    while (const char* name = NextMatch()) {
        if (EntryAttributesWithin(m_mask))
            return name;
    }
    return nullptr;
}

PathLister::PathLister(std::string pattern, unsigned mask, std::string_view directory,
                       bool fullNames)
    : AttrLister(std::move(pattern), mask, ""), m_fullNames(fullNames) {
    DirectoryFullPath(directory, m_directory);
}

const char* PathLister::NextInDirectory() {
    const char* name = NextAllowed();
    if (name == nullptr || !m_fullNames)
        return name;
    JoinPathInto(m_result, m_directory, name);
    return m_result.c_str();
}

// The lister itself first meets the subdirectories (pattern "*", directories
// only); the caller's pattern and mask wait for the file phase.
TreeLister::TreeLister(std::string pattern, unsigned mask, std::string_view directory,
                       bool fullNames)
    : PathLister("*", FA_DIREC, directory, fullNames), m_callerPattern(std::move(pattern)),
      m_callerMask(mask) {}

TreeLister::TreeLister(std::string pattern, unsigned mask, std::string directory, bool fullNames,
                       FullDirectory)
    : PathLister("*", FA_DIREC, std::move(directory), fullNames, FullDirectory{}),
      m_callerPattern(std::move(pattern)), m_callerMask(mask) {}

const char* TreeLister::NextInTree() {
    while (m_directoryPhase) {
        if (!m_child) {
            const char* subdirectory = NextSubdirectory();
            if (subdirectory == nullptr) {
                m_directoryPhase = false;
                if (DirectoryUnreadable() && m_onUnreadable)
                    m_onUnreadable(m_directory);
                break;
            }
            m_child.reset(new TreeLister(m_callerPattern, m_callerMask,
                                         JoinPath(m_directory, subdirectory), m_fullNames,
                                         FullDirectory{}));
            m_child->m_onUnreadable = m_onUnreadable;
        }
        if (const char* found = m_child->NextInTree()) {
            // The name lives in the child until the next call, as the
            // caller expects of a returned name.
            TakeEntry(*m_child);
            return found;
        }
        m_child.reset();
    }
    if (!m_filePhaseStarted) {
        // The directory was read once for the subdirectories; its own entries
        // come from that same reading, so a walk costs one pass per directory.
        m_filePhaseStarted = true;
        m_pattern = m_callerPattern;
        m_mask = m_callerMask;
        RewindEntries();
    }
    return NextInDirectory();
}

const char* TreeLister::NextSubdirectory() {
    while (const char* name = NextAllowed()) {
        if (!EntryIsLink())
            return name;
    }
    return nullptr;
}
