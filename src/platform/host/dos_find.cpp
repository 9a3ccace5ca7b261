/*
 * Runs the find-first / find-next enumeration over a host directory. First splits the typed name
 * into a directory and a pattern, makes the directory absolute and reads it whole into a Listing
 * that the record shares; FindFrom then scans that listing from an index, matching names and
 * filtering by kind bits. Resolve learns an entry's kind, and Fetch its size, date, time and
 * read-only bit, both on first need, and both keep what they learn in the entry. A copied record
 * shares the same Listing and so sees what is already known.
 */
#include "platform/host/dos_find.h"

#include "platform/host/dos_clock.h"
#include "platform/host/dos_drives.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Unresolved until Resolve runs; System takes anything that is neither a directory nor a regular
// file, dangling links included.
enum class Kind : unsigned char { Unresolved, Directory, Regular, System };
// Failed keeps a stat that failed from being tried again; size, date, time and readOnly then stay
// zero or false.
enum class StatState : unsigned char { NotYet, Done, Failed };

struct Entry {
    std::string name;
    unsigned char type = DT_UNKNOWN; // as the directory reading gave it
    Kind kind = Kind::Unresolved;
    bool link = false;
    StatState stat = StatState::NotYet;
    bool readOnly = false;
    std::uint64_t size = 0;
    WORD date = 0;
    WORD time = 0;
};

Kind KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Kind::Directory;
    return S_ISREG(mode) ? Kind::Regular : Kind::System;
}

// Read-only looks only at the owner's write bit, whoever runs the program.
void TakeStat(Entry& entry, const struct stat& info) {
    entry.stat = StatState::Done;
    entry.readOnly = (info.st_mode & S_IWUSR) == 0;
    entry.size = static_cast<std::uint64_t>(info.st_size);
    DosPackHostTime(info.st_mtim.tv_sec, entry.date, entry.time);
}

} // namespace

struct DosFindRecord::Listing {
    std::string directory; // absolute
    std::vector<Entry> entries;

    // Avoids a doubled separator: directory "/" and name "etc" give "/etc".
    std::string PathOf(const Entry& entry) const {
        return directory.back() == '/' ? directory + entry.name : directory + '/' + entry.name;
    }

    // What the entry points to, for links and for file systems that do not
    // give the kind of an entry while the directory is read.
    void Resolve(Entry& entry) const {
        if (entry.kind != Kind::Unresolved)
            return;
        // The kind the directory reading gave is taken as it stands; only links and unknown kinds
        // need a stat call.
        switch (entry.type) {
        case DT_DIR:
            entry.kind = Kind::Directory;
            return;
        case DT_REG:
            entry.kind = Kind::Regular;
            return;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            entry.kind = Kind::System;
            return;
        }
        struct stat info {};
        std::string path = PathOf(entry);
        // An unknown kind is first checked with lstat so that a link is still seen as a link; for
        // a non-link that lstat already holds what Fetch would need, so it is kept.
        if (entry.type == DT_UNKNOWN && lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
            entry.kind = KindOf(info.st_mode);
            TakeStat(entry, info);
            return;
        }
        // stat follows the link, so the kind, size and times are those of its target.
        entry.link = true;
        if (stat(path.c_str(), &info) == 0) {
            entry.kind = KindOf(info.st_mode);
            TakeStat(entry, info);
        } else {
            entry.kind = Kind::System; // a dangling link
            // A dangling link stays Failed, so Fetch does not stat it again.
            entry.stat = StatState::Failed;
        }
    }

    void Fetch(Entry& entry) const {
        Resolve(entry);
        // An entry that Resolve already stat-ed is not asked again.
        if (entry.stat != StatState::NotYet)
            return;
        struct stat info {};
        if (stat(PathOf(entry).c_str(), &info) == 0)
            TakeStat(entry, info);
        else
            entry.stat = StatState::Failed;
    }

    // The attribute bits that need no more than the entry's kind and name.
    unsigned KindBits(Entry& entry) const {
        Resolve(entry);
        unsigned bits = DosIsHiddenName(entry.name) ? FA_HIDDEN : 0;
        switch (entry.kind) {
        case Kind::Directory:
            return bits | FA_DIREC;
        case Kind::Regular:
            return bits | FA_ARCH;
        default:
            return bits | FA_SYSTEM;
        }
    }
};

namespace {

// Null for a record with no listing or an index past the end, so every accessor then answers empty
// values.
Entry* EntryOf(const std::shared_ptr<DosFindRecord::Listing>& listing, std::size_t index) {
    return listing && index < listing->entries.size() ? &listing->entries[index] : nullptr;
}

// The entry with its size, date, time and read-only bit fetched.
Entry* FetchedEntry(const std::shared_ptr<DosFindRecord::Listing>& listing, std::size_t index) {
    Entry* entry = EntryOf(listing, index);
    if (entry != nullptr)
        listing->Fetch(*entry);
    return entry;
}

// Reads a directory whole; "." and ".." are put first, as DOS gave them.
std::shared_ptr<DosFindRecord::Listing> ReadListing(const std::string& directory) {
    // Execute (search) permission is needed to stat the entries, so a directory that can be read
    // but not entered is refused.
    if (access(directory.c_str(), X_OK) != 0)
        return nullptr;
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr)
        return nullptr;
    auto listing = std::make_shared<DosFindRecord::Listing>();
    listing->directory = directory;
    // "." and ".." are given DT_DIR so that they resolve without a stat; the copies readdir gives
    // are skipped below.
    listing->entries.push_back({".", DT_DIR});
    listing->entries.push_back({"..", DT_DIR});
    while (const dirent* item = readdir(stream)) {
        std::string_view name = item->d_name;
        if (name != "." && name != "..")
            listing->entries.push_back({std::string(name), item->d_type});
    }
    closedir(stream);
    return listing;
}

} // namespace

bool DosIsHiddenName(std::string_view name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

const std::string& DosFindRecord::Name() const {
    // A static empty string lets a reference be returned when there is no entry.
    static const std::string none;
    const Entry* entry = EntryOf(m_listing, m_index);
    return entry != nullptr ? entry->name : none;
}

BYTE DosFindRecord::Attributes() const {
    Entry* entry = EntryOf(m_listing, m_index);
    if (entry == nullptr)
        return 0;
    unsigned bits = m_listing->KindBits(*entry);
    // Only the read-only bit needs the stat; the other bits come from the kind and the name.
    m_listing->Fetch(*entry);
    return static_cast<BYTE>(entry->readOnly ? bits | FA_RDONLY : bits);
}

bool DosFindRecord::AttributesWithin(unsigned mask) const {
    Entry* entry = EntryOf(m_listing, m_index);
    // Example: mask FA_ARCH and a directory entry, whose FA_DIREC lies outside the mask, answers
    // false without a stat.
    if (entry == nullptr || (m_listing->KindBits(*entry) & ~mask) != 0)
        return false;
    if ((mask & FA_RDONLY) != 0)
        return true; // the read-only bit cannot fail the test, so it is not fetched
    m_listing->Fetch(*entry);
    return !entry->readOnly;
}

std::uint64_t DosFindRecord::Size() const {
    const Entry* entry = FetchedEntry(m_listing, m_index);
    return entry != nullptr ? entry->size : 0;
}

WORD DosFindRecord::Date() const {
    const Entry* entry = FetchedEntry(m_listing, m_index);
    return entry != nullptr ? entry->date : 0;
}

WORD DosFindRecord::Time() const {
    const Entry* entry = FetchedEntry(m_listing, m_index);
    return entry != nullptr ? entry->time : 0;
}

bool DosFindRecord::IsLink() const {
    Entry* entry = EntryOf(m_listing, m_index);
    if (entry == nullptr)
        return false;
    m_listing->Resolve(*entry);
    return entry->link;
}

bool DosFind::First(std::string_view name, unsigned attributes) {
    // Reset first so that a First that fails leaves no listing from an earlier enumeration.
    m_record = DosFindRecord();
    std::string text(name);
    // Either separator may end the directory: "C:\dir\*.txt" gives the directory "C:\dir\" and the
    // pattern "*.txt"; "A:*.c" with no separator gives "A:" and "*.c".
    std::size_t slash = text.find_last_of("/\\");
    std::string directory;
    if (slash != std::string::npos) {
        directory = text.substr(0, slash + 1);
        m_pattern = text.substr(slash + 1);
    } else if (DosHasDrivePrefix(text)) {
        directory = text.substr(0, 2);
        m_pattern = text.substr(2);
    } else {
        m_pattern = text;
    }
    std::optional<std::string> path =
        directory.empty() ? std::optional<std::string>(".") : DosResolveName(directory);
    if (!path)
        return false;
    // The resolved name may still be relative; it is put under the current directory, and "."
    // stands for that directory itself.
    if (path->empty() || (*path)[0] != '/') {
        std::string current = DosGetCurrentDirectory();
        if (current.empty())
            return false;
        *path = *path == "." ? current : current + "/" + *path;
    }
    m_attributes = attributes;
    m_record.m_listing = ReadListing(*path);
    return FindFrom(0);
}

bool DosFind::Next() {
    return FindFrom(m_record.m_index + 1);
}

bool DosFind::Rewind() {
    return FindFrom(0);
}

bool DosFind::FindFrom(std::size_t index) {
    DosFindRecord::Listing* listing = m_record.m_listing.get();
    if (listing == nullptr)
        return false;
    // fnmatch would need a dot for "*.*", so the name "README" would not match it; here, as in
    // DOS, "*.*" takes every name, and matching is skipped.
    bool everyName = m_pattern == "*.*" || m_pattern == "*";
    // Read-only and archive never exclude an entry; hidden, system and directory entries need
    // their bit in the mask.
    constexpr unsigned kAskedFor = FA_HIDDEN | FA_SYSTEM | FA_DIREC;
    for (; index < listing->entries.size(); ++index) {
        Entry& entry = listing->entries[index];
        if (!everyName &&
            fnmatch(m_pattern.c_str(), entry.name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) != 0)
            continue;
        // Example: mask FA_DIREC and ".profile", a regular file whose bits are hidden and archive:
        // hidden is asked for and not in the mask, so the entry is skipped.
        if ((listing->KindBits(entry) & kAskedFor & ~m_attributes) == 0) {
            m_record.m_index = index;
            return true;
        }
    }
    // The index is left past the end, so Record answers empty values and Next stays false.
    m_record.m_index = listing->entries.size();
    return false;
}
