// What cp and mv need of the host beyond the DOS file services: what a name is
// without following a link, raw files whose every read and write is checked,
// renaming within one file system, and symbolic links made again elsewhere.
// Every name is a typed name (both separators, drive prefixes).
#pragma once

#include "platform/host/host_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the name leads to, links followed (a dangling link is missing); what
// the name itself is gives HostKindOf.
HostKind HostTargetKind(std::string_view name);

// A raw file for copying. Each failing call leaves the reason (an errno
// value) in Error(). Closing on destruction ignores errors: a writer that must
// know calls Close.
class RawFile {
  public:
    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Opens a regular file for reading; anything else (a FIFO, a device, a
    // directory) is refused without blocking, and OtherKind() tells so.
    bool OpenForReading(std::string_view name);
    // Opens a file for writing without emptying it: a new file gets the
    // source's permission bits. An existing read-only file is refused, as DOS
    // refused it, and so is anything but a regular file (OtherKind()) and a
    // symbolic link (a failed copy could not remove what it wrote at the far
    // end of one). A new file is unfinished until it is closed: a signal that
    // ends the run removes it. An existing file is never removed by a signal.
    bool OpenForWriting(std::string_view name, const RawFile& source);
    bool OtherKind() const { return m_otherKind; }
    // True when both are the same file (device and inode).
    bool SameFileAs(const RawFile& other) const;
    // The size when the file was opened.
    std::uint64_t Size() const { return m_size; }
    // Removes the contents an opened file had.
    bool Empty();
    // Up to size bytes; 0 at the end of the file, -1 on an error.
    std::int64_t Read(char* buffer, std::size_t size);
    // Writes every byte, going on after a partial write.
    bool Write(const char* data, std::size_t size);
    // Moves up to size bytes from the source's position to this file's inside
    // the host, without passing them through the program. 0 when it moved
    // nothing: the source is at its end, or the host cannot do it for these
    // files; the caller then goes on with Read and Write, which also meet
    // any real error.
    std::int64_t CopyInHost(RawFile& source, std::size_t size);
    // Passes over a hole of a sparse source at its position, in both files (a
    // hole at the end gives this file its length), so that the copy keeps the
    // hole and takes no disk for it. The length passed over; 0 when there is
    // no hole there or the host cannot tell.
    std::int64_t SkipHole(RawFile& source);
    // Gives this file the permission bits (set-id bits aside) and the
    // modification time the source had when it was opened.
    bool TakeModeAndTime(const RawFile& source);
    bool Sync();
    bool Close();
    int Error() const { return m_error; }

  private:
    bool Open(const std::string& path, int flags, unsigned mode);
    bool Fail();
    void Finished();

    int m_fd = -1;
    int m_error = 0;
    std::string m_unfinished; // the absolute path a signal removes
    bool m_otherKind = false;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::uint64_t m_size = 0;
    unsigned m_mode = 0; // the permission bits
    std::int64_t m_modifiedSeconds = 0;
    long m_modifiedNanoseconds = 0;
};

enum class RenameResult { Renamed, OtherFileSystem, Failed };
// Renames a file, directory or link within its file system (an existing file
// of the new name is replaced); error holds the reason when it fails.
RenameResult HostRename(std::string_view from, std::string_view to, int& error);

// The text a symbolic link holds; false when the name is no link.
bool HostReadLink(std::string_view name, std::string& target);
// Makes a symbolic link holding the text; false (error set) when it cannot
// be made, an existing name included.
bool HostMakeLink(const std::string& target, std::string_view name, int& error);
