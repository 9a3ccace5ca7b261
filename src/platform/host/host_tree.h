// Open directories for the tree walks that remove and measure (rm -r, du):
// entries are read, measured and removed relative to an open directory, never
// through the current directory, and a symbolic link is never followed or
// entered. Also the directories rm never removes, and the time stamp of touch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a name is, without following a link at its end.
enum class HostKind { Missing, File, Directory, Link, Other };

// The kind of a typed name (both separators, drive prefixes). Separators at its
// end are ignored, so "link/" is the link, not the directory it points to.
HostKind HostKindOf(std::string_view name);

// One entry of an open directory.
struct HostEntry {
    std::string name;
    HostKind kind = HostKind::Missing;
    // For a link, the kind of what it points to (Missing when it points nowhere);
    // for anything else the entry's own kind.
    HostKind target = HostKind::Missing;
};

// What a file is made of: its apparent size, its last write time (seconds
// since the epoch) and whether its owner may write it.
struct HostFileInfo {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool ownerWrites = true;
};

// Identifies a directory whatever path leads to it.
struct HostFileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const HostFileId&) const = default;
};

class HostDirectory {
  public:
    // Opens a typed directory name for reading; none when it is no directory
    // that can be read, or a link (separators at the end ignored).
    static std::unique_ptr<HostDirectory> Open(std::string_view name);
    ~HostDirectory();
    HostDirectory(const HostDirectory&) = delete;
    HostDirectory& operator=(const HostDirectory&) = delete;

    // Opens an entry that is a directory itself; none for a link or anything
    // that cannot be read.
    std::unique_ptr<HostDirectory> OpenChild(const std::string& name) const;
    // Opens the directory that holds this one ("..").
    std::unique_ptr<HostDirectory> OpenParent() const;
    HostFileId Id() const { return m_id; }
    // What an entry is (a link itself, not followed); none when it is gone.
    std::optional<HostFileId> IdOf(const std::string& name) const;

    // The next entry but "." and ".."; false at the end, or after a read error
    // (Failed() then answers true).
    bool Next(HostEntry& entry);
    bool Failed() const { return m_failed; }

    // The apparent size of an entry that is a file (a link is not followed); 0
    // when it cannot be had.
    std::uint64_t SizeOf(const std::string& name) const;
    // What an entry leads to, a link followed; none when it leads nowhere.
    std::optional<HostFileInfo> InfoOf(const std::string& name) const;

    // Removes a file or a link itself (never a directory).
    bool RemoveFile(const std::string& name);
    // Removes an empty subdirectory. notEmpty tells, after a failure, whether
    // entries were left in it.
    bool RemoveDirectory(const std::string& name, bool& notEmpty);

  private:
    HostDirectory(int descriptor, HostFileId id);
    static std::unique_ptr<HostDirectory> FromDescriptor(int descriptor);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    HostFileId m_id;
    bool m_failed = false;
};

// A depth-first walk below a directory that keeps its stack of its own, so
// that a tree of any depth is walked in bounded room: at most a few
// directories are open at once, and each level of the tree costs its name
// (and, for a level the walk had to close, the entries it has still to give).
// A directory is read as the walk goes; one the walk had to close is read to
// its end first, and is reached again through ".." of its child, which must
// then still be the directory the walk left (else the walk ends there, as
// unreadable). A symbolic link is never followed or entered.
//
//   HostTreeWalk walk(std::move(directory), "sub");
//   for (HostTreeWalk::Step step; (step = walk.Next()) != HostTreeWalk::Step::End;)
//       if (step == HostTreeWalk::Step::Entry && walk.Entry().kind == HostKind::Directory)
//           walk.Enter();
class HostTreeWalk {
  public:
    enum class Step {
        Entry,      // an entry of the directory being read: Entry(), Path()
        Left,       // the walk left a directory it had entered: Entry() and
                    // Path() name it, Directory() is the one that holds it
        Unreadable, // a directory (Path()) could not be entered or read to its
                    // end; the walk goes on with what it can read
        End,
    };

    // Walks below an open directory; the paths of its entries begin with
    // path and "/".
    HostTreeWalk(std::unique_ptr<HostDirectory> root, std::string path);
    ~HostTreeWalk();
    HostTreeWalk(const HostTreeWalk&) = delete;
    HostTreeWalk& operator=(const HostTreeWalk&) = delete;

    Step Next();
    const HostEntry& Entry() const { return m_entry; }
    const std::string& Path() const { return m_path; }
    // The open directory that holds the current entry.
    HostDirectory& Directory();
    // Enters the entry the walk stands on (a directory, never a link): its
    // entries come next, then Left, and Directory() is the entered one. False
    // when it cannot be opened: Unreadable comes next instead.
    bool Enter();
    // Passes over the rest of the directory being read; its Left still comes.
    void SkipRest();

  private:
    struct Level;
    bool NextOf(Level& level);
    void CloseShallowest();
    bool ReopenParentOfTop();

    std::vector<Level> m_levels;
    std::size_t m_firstOpen = 0; // the levels before it are closed
    HostEntry m_entry;
    std::string m_path;
    bool m_childUnreadable = false; // the directory Enter was asked for
    bool m_ended = false;
};

// The directories rm never removes: "/" and the directory of every drive (the
// roots), and the user's home directory, compared by what they are, not by
// how they are named.
class HostProtectedDirectories {
  public:
    enum Kind { kNone, kRoot, kHome };

    HostProtectedDirectories();
    Kind KindOf(HostFileId directory) const;
    // The same for a typed directory name.
    Kind KindOf(std::string_view name) const;

  private:
    std::vector<HostFileId> m_roots;
    std::optional<HostFileId> m_home;
};

// Sets the last write time of an existing plain file that may be written (the
// owner has write permission); never creates a file. Links are followed.
bool HostSetWriteTime(std::string_view name, std::int64_t seconds);

// Removes an empty directory by its typed name. notEmpty tells, after a
// failure, whether entries were left in it.
bool HostRemoveDirectory(std::string_view name, bool& notEmpty);
