/*
 * Implements the lister chain, with each level built on the one before. DirLister pages through a
 * DosFind search and keeps a copy of each record. PatternLister filters the names through a
 * wildcard matcher, AttrLister applies an attribute mask, and PathLister resolves a directory and
 * can prefix each name with its path. TreeLister drives a HostTreeWalk with a stack of Levels.
 * Each Level collects its directory's passing entries and hands them out only after the walk has
 * left that directory. The entry accessors describe the record copied by the last successful read.
 */
#include "command/dir_lister.h"

#include "command/path_helpers.h"
#include "platform/host/dos_clock.h"
#include "platform/host/host_tree.h"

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
    // An unclosed class swallows the rest of the pattern: "[ab" at 0 ends at its size, while
    // "[a-c]x" at 0 ends at 5.
    if (pattern[position] != '[')
        return position + 1;
    std::size_t close = pattern.find(']', position + 1);
    return close == std::string_view::npos ? pattern.size() : close + 1;
}

// Puts directory, "/" and name into path, reusing its storage (a walk makes
// one full name per entry).
void JoinPathInto(std::string& path, const std::string& directory, std::string_view name) {
    path.assign(directory);
    // The slash is added only when missing, so "/" and "a" give "/a", not "//a".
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
        // The first call opens the search: "*.*" alone for the current directory, or joined under
        // m_directory.
        m_count = 0;
        m_more = m_find.First(m_directory.empty() ? "*.*" : JoinPath(m_directory, "*.*"),
                              kListedAttributes);
        // Every readable directory holds "." at least.
        m_unreadable = !m_more;
    } else if (m_more) {
        m_more = m_find.Next();
    } else {
        return nullptr;
    }
    // Both the first record and later ones may be "." or "..", so the skip runs after either
    // branch.
    while (m_more && IsDotOrDotDot(m_find.Record().Name()))
        m_more = m_find.Next();
    if (!m_more)
        return nullptr;
    // The name returned points into this copy, so it stays valid until the next call.
    m_entry = m_find.Record();
    ++m_count;
    return m_entry.Name().c_str();
}

unsigned DirLister::EntryAttributes() const {
    // After the listing ends, m_more is false and the accessors answer 0 or leave their outputs
    // alone.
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
    // Setting m_first makes the next NextEntry reopen the search, so count 3 consumes three
    // entries and the following read gives the fourth; the loop stops early at the end of the
    // listing.
    m_first = true;
    for (int i = 0; i < count && NextEntry() != nullptr; ++i) {
    }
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
    // A class with no closing "]" matches no character.
    std::size_t close = pattern.find(']', position + 1);
    if (close == std::string_view::npos)
        return false;
    char upper = Upper(c);
    // A range is recognised only by "-" in the second place of the class, and its ends are
    // compared as uppercased char values.
    if (At(pattern, position + 2) == '-') {
        char from = Upper(At(pattern, position + 1));
        char to = Upper(At(pattern, position + 3));
        // "[f-a]" therefore behaves like "[a-f]".
        if (from > to)
            std::swap(from, to);
        return upper >= from && upper <= to;
    }
    // A listed class compares each character between the brackets with the uppercased name
    // character.
    for (std::size_t i = position + 1; i < close; ++i) {
        if (Upper(pattern[i]) == upper)
            return true;
    }
    return false;
}

// n and p index the name and the pattern. star records that a star has matched, and starPosition
// is the pattern element just after the last star.
bool PatternLister::MatchName(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    bool star = false;
    std::size_t starPosition = 0;
    while (p < pattern.size() && n < name.size()) {
        char element = pattern[p];
        if (element == '*') {
            starPosition = p + 1;
            // A trailing star takes the rest of the name at once.
            if (starPosition == pattern.size()) {
                n = name.size();
                p = pattern.size();
                break;
            }
            std::size_t k = n;
            // The name is scanned for the first character that matches the element after the star,
            // and the match consumes through that character: "readme.txt" against "*.txt" stops at
            // index 6, giving n=7 and p=2.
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
        // The explicit '?' test only saves a call, since MatchElement also accepts '?'.
        if (element == '?' || MatchElement(name[n], pattern, p)) {
            p = ElementEnd(pattern, p);
            ++n;
            continue;
        }
        if (!star)
            return false;
        // On a mismatch after a star, the element after the star is tried again at the next name
        // character.
        p = starPosition;
        ++n;
    }
    // Unused name characters fail the match. Leftover pattern passes only when it is all stars, so
    // "abc" matches "abc*".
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
    // The base was given an empty directory; the resolved full path goes into the inherited
    // m_directory before the first read, so the listing runs over it.
    DirectoryFullPath(directory, m_directory);
}

const char* PathLister::NextInDirectory() {
    const char* name = NextAllowed();
    // Without full names, the pointer into DirLister's record copy is passed through unchanged.
    if (name == nullptr || !m_fullNames)
        return name;
    JoinPathInto(m_result, m_directory, name);
    return m_result.c_str();
}

struct TreeLister::Found {
    std::string name;
    unsigned attributes = 0;
    std::uint64_t size = 0;
    WORD date = 0;
    WORD time = 0;
    bool link = false;
};

// A directory the walk is in: its own entries, given once its subtrees are.
struct TreeLister::Level {
    std::vector<Found> own;
    std::size_t given = 0;
};

TreeLister::TreeLister(std::string pattern, unsigned mask, std::string_view directory,
                       bool fullNames)
    : m_pattern(std::move(pattern)), m_mask(mask), m_fullNames(fullNames) {
    DirectoryFullPath(directory, m_start);
}

TreeLister::~TreeLister() = default;

// A start without a full path (its current directory went away under the
// run) cannot be read: the walk must not go on from wherever "." now is.
bool TreeLister::Start() {
    std::unique_ptr<HostDirectory> root;
    if (!m_start.empty() && m_start[0] == '/')
        root = HostDirectory::Open(m_start);
    if (!root) {
        if (m_onUnreadable)
            m_onUnreadable(m_start);
        return false;
    }
    // One Level for the start directory is pushed; NextInTree runs only while the stack is
    // non-empty.
    m_walk = std::make_unique<HostTreeWalk>(std::move(root), m_start);
    m_levels.emplace_back();
    return true;
}

const char* TreeLister::NextInTree() {
    if (!m_started) {
        m_started = true;
        // If the start fails the stack stays empty, so this call and every later one answer null.
        if (!Start())
            return nullptr;
    }
    while (!m_levels.empty()) {
        if (m_giving) {
            if (Give())
                return m_result.c_str();
            // An exhausted Level is popped and the walk resumes reading the directory above it.
            m_giving = false;
            m_levels.pop_back();
            continue;
        }
        switch (m_walk->Next()) {
        case HostTreeWalk::Step::Entry:
            Consider();
            break;
        case HostTreeWalk::Step::Unreadable:
            if (m_onUnreadable)
                m_onUnreadable(m_walk->Path());
            break;
        case HostTreeWalk::Step::Left:
        case HostTreeWalk::Step::End:
            // Both steps switch to giving the deepest Level's entries. After the start directory's
            // Level is popped, the loop ends.
            m_giving = true;
            break;
        }
    }
    // Clearing m_current makes the accessors answer 0 once the walk is over.
    m_current.reset();
    return nullptr;
}

// Looks at an entry of the directory being read: it is kept for its
// directory's own entries when it passes the pattern and the mask, and
// entered when it is a plain directory.
void TreeLister::Consider() {
    const HostEntry& entry = m_walk->Entry();
    Found found;
    found.name = entry.name;
    found.link = entry.kind == HostKind::Link;
    // The attributes are derived from host facts: hidden by name, then directory, archive or
    // system by the kind of the link target, and read-only when the owner cannot write.
    found.attributes = DosIsHiddenName(entry.name) ? FA_HIDDEN : 0;
    found.attributes |= entry.target == HostKind::Directory ? FA_DIREC
                        : entry.target == HostKind::File    ? FA_ARCH
                                                            : FA_SYSTEM;
    if (std::optional<HostFileInfo> info = m_walk->Directory().InfoOf(entry.name)) {
        found.size = info->size;
        DosPackHostTime(info->modified, found.date, found.time);
        if (!info->ownerWrites)
            found.attributes |= FA_RDONLY;
    }
    // A directory that is also hidden, system or read-only fails this exact comparison and is not
    // entered.
    bool plainDirectory = found.attributes == FA_DIREC && !found.link;
    if ((found.attributes & ~m_mask) == 0 && PatternLister::MatchName(found.name, m_pattern))
        m_levels.back().own.push_back(std::move(found));
    // When Enter fails no Level is pushed, and the directory is not descended.
    if (plainDirectory && m_walk->Enter())
        m_levels.emplace_back();
}

// The next own entry of the directory the walk has just left (or of the
// start directory, at the end); false when none is left.
bool TreeLister::Give() {
    Level& level = m_levels.back();
    if (level.given == level.own.size())
        return false;
    // Moving the entry out makes the accessors describe the entry just given; given advances so
    // each entry is handed out once.
    m_current = std::make_unique<Found>(std::move(level.own[level.given++]));
    if (m_fullNames)
        JoinPathInto(m_result, m_walk->Path(), m_current->name);
    else
        m_result = m_current->name;
    return true;
}

unsigned TreeLister::EntryAttributes() const {
    return m_current ? m_current->attributes : 0;
}

std::uint64_t TreeLister::EntrySize() const {
    return m_current ? m_current->size : 0;
}

void TreeLister::EntryDate(int& day, int& month, int& year) const {
    if (!m_current)
        return;
    DosDate date = UnpackDosDate(m_current->date);
    day = date.day;
    month = date.month;
    year = date.year - 1900;
}

void TreeLister::EntryTime(int& hours, int& minutes) const {
    if (!m_current)
        return;
    DosTime time = UnpackDosTime(m_current->time);
    hours = time.hour;
    minutes = time.minute;
}

bool TreeLister::EntryIsLink() const {
    return m_current && m_current->link;
}
