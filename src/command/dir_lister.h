// The directory listers beneath wildcard expansion, ls and find. Each level
// builds on the one before and is read through its own "next" operation:
//   DirLister      every entry of the current directory but "." and "..";
//   PatternLister  the entries whose names match a wildcard pattern;
//   AttrLister     the matches whose attributes lie within a mask;
//   PathLister     the same over a named directory, with full names on request;
//   TreeLister     a depth-first walk of a directory tree, the same rules for
//                  its entries, its own stack and any depth.
// Names come in the order the file system delivers them, in their own case.
// A returned name lives in the lister and is overwritten by the next call.
#pragma once

#include "platform/host/dos_find.h"

class HostTreeWalk;

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DirLister {
  public:
    DirLister() = default;
    virtual ~DirLister() = default;
    DirLister(const DirLister&) = delete;
    DirLister& operator=(const DirLister&) = delete;

    // The next entry's name; null when the listing is exhausted (or the
    // directory cannot be read).
    const char* NextEntry();

    // The current entry, valid while the last read found one: the DOS attribute
    // byte (0 otherwise), the size in bytes (0 otherwise), the last write date
    // (day 1-31, month 1-12, year counted from 1900) and time; the date and time
    // are left alone when there is no entry.
    unsigned EntryAttributes() const;
    std::uint64_t EntrySize() const;
    void EntryDate(int& day, int& month, int& year) const;
    void EntryTime(int& hours, int& minutes) const;
    // True when the current entry is a symbolic link (tree walks do not enter it).
    bool EntryIsLink() const;

    // Starts the listing again and reads past count entries.
    void SkipEntries(int count);
    // True when the listing has started and its directory could not be read.
    bool DirectoryUnreadable() const { return m_unreadable; }

  protected:
    // Lists a directory given as an absolute host path.
    explicit DirLister(std::string directory) : m_directory(std::move(directory)) {}

    // True when the current entry's attribute byte has no bit outside the mask.
    bool EntryAttributesWithin(unsigned mask) const;

    std::string m_directory; // empty: the current directory

  private:
    bool m_first = true;
    bool m_more = false;
    bool m_unreadable = false;
    int m_count = 0;
    DosFind m_find;
    DosFindRecord m_entry;
};

class PatternLister : public DirLister {
  public:
    explicit PatternLister(std::string pattern) : m_pattern(std::move(pattern)) {}

    // The next entry whose name matches the pattern.
    const char* NextMatch();

    // One name character against the pattern element at a position: "*" and "?"
    // match any character; "[a-f]" a range (either order, further characters of
    // the class ignored); "[abc]" any listed character; anything else itself.
    // Letters compare without regard to case.
    static bool MatchElement(char c, std::string_view pattern, std::size_t position);
    // A whole name against a pattern. After a mismatch only the last star is
    // returned to, and the name character that failed is not tried again
    // against the element after the star; "*." and "*.*" match names without a
    // dot.
    static bool MatchName(std::string_view name, std::string_view pattern);

  protected:
    PatternLister(std::string pattern, std::string directory)
        : DirLister(std::move(directory)), m_pattern(std::move(pattern)) {}

    std::string m_pattern;
};

class AttrLister : public PatternLister {
  public:
    AttrLister(std::string pattern, unsigned mask)
        : PatternLister(std::move(pattern)), m_mask(mask) {}

    // The next match whose attribute byte has no bit outside the mask.
    const char* NextAllowed();

  protected:
    AttrLister(std::string pattern, unsigned mask, std::string directory)
        : PatternLister(std::move(pattern), std::move(directory)), m_mask(mask) {}

    unsigned m_mask;
};

class PathLister : public AttrLister {
  public:
    // Lists a typed directory name; with full names each name is returned as the
    // directory's full path, "/", and the name.
    PathLister(std::string pattern, unsigned mask, std::string_view directory, bool fullNames);

    const char* NextInDirectory();

  private:
    bool m_fullNames;
    std::string m_result;
};

class TreeLister {
  public:
    // Walks the tree below a typed directory name. Every subdirectory's whole
    // subtree comes before the next subdirectory, and a directory's own entries
    // (those that pass the pattern and the mask, as for PathLister) come after
    // all its subdirectories. Only plain directories are entered: not hidden,
    // system or read-only ones, and never a symbolic link. With full names each
    // name comes with the full path of its directory.
    TreeLister(std::string pattern, unsigned mask, std::string_view directory, bool fullNames);
    ~TreeLister();
    TreeLister(const TreeLister&) = delete;
    TreeLister& operator=(const TreeLister&) = delete;

    // The next entry's name, living in the lister until the next call; null
    // at the end.
    const char* NextInTree();

    // The current entry, as DirLister gives them (0 and nothing when there is
    // none).
    unsigned EntryAttributes() const;
    std::uint64_t EntrySize() const;
    void EntryDate(int& day, int& month, int& year) const;
    void EntryTime(int& hours, int& minutes) const;
    bool EntryIsLink() const;

    // Called with the full path of each directory of the walk that cannot be
    // read (the walk goes on without it).
    using UnreadableHandler = std::function<void(const std::string& directory)>;
    void OnUnreadableDirectory(UnreadableHandler handler) { m_onUnreadable = std::move(handler); }

  private:
    struct Found;
    struct Level;
    bool Start();
    void Consider();
    bool Give();

    std::string m_pattern;
    unsigned m_mask;
    std::string m_start;
    bool m_fullNames;
    std::unique_ptr<HostTreeWalk> m_walk;
    std::vector<Level> m_levels; // the directories the walk is in
    bool m_giving = false;       // the deepest of them gives its own entries
    std::unique_ptr<Found> m_current;
    std::string m_result;
    bool m_started = false;
    UnreadableHandler m_onUnreadable;
};
