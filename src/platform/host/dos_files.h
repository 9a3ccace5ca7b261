// The DOS file services the utilities call, over host files. Every name is a
// typed name (both separators, drive prefixes; see dos_drives.h). Attributes
// are the DOS bits of dos_find.h; dates and times the DOS words of
// dos_clock.h.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

bool DosMakeDirectory(std::string_view name);
// Removes an empty directory (never a link to one).
bool DosRemoveDirectory(std::string_view name);
// Deletes a file or a link itself (never a directory); a temporary file is
// forgotten once it is gone.
bool DosDeleteFile(std::string_view name);
// True when the name itself is a symbolic link.
bool DosIsLink(std::string_view name);
// True when two typed names are the same existing file (links followed).
bool DosSameFile(std::string_view a, std::string_view b);
// True when two typed names are the same existing regular file (links
// followed): writing through one changes what reading the other gives. A
// device such as /dev/null is no such file.
bool DosSameRegularFile(std::string_view a, std::string_view b);
// True when a host stream writes into the regular file a typed name stands for.
bool DosStreamWritesFile(std::FILE* stream, std::string_view name);

// The attribute byte of a name (a dangling link is "system").
bool DosGetFileAttributes(std::string_view name, unsigned& attributes);
// Only the read-only bit can be set on the host: set, it removes every write
// permission; clear, it gives the owner write permission. The other bits follow
// from the kind and the name of the file and are left as they are.
bool DosSetFileAttributes(std::string_view name, unsigned attributes);

// True when a typed name is an existing file that its owner may not write.
// DOS refused to write a read-only file, and so do these services, for root
// too.
bool DosIsReadOnlyFile(std::string_view name);

// The last write date and time.
bool DosGetFileDateTime(std::string_view name, WORD& date, WORD& time);
bool DosSetFileDateTime(std::string_view name, WORD date, WORD time);

// Free and total bytes of the file system that holds a drive's directory
// (0 for the current drive). False for a drive that does not exist.
bool DosGetDiskSpace(char drive, std::uint64_t& freeBytes, std::uint64_t& totalBytes);

// Closes a stream when it goes. A writer that must know whether its data
// reached the disk closes the stream itself (release() and fclose).
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen for a typed name. Text mode is byte-exact on the host. A mode that
// writes refuses a read-only file (errno EACCES). A temporary file the layer
// made is opened without following links.
FilePtr DosOpenFile(std::string_view name, const char* mode);

// A new, empty file that is to take the place of an existing one once it is
// whole (so that the old one keeps every byte until then): made beside the
// file the name leads to (links followed), with a hidden name, and removed by
// a signal that ends the run. Answers its name; none (errno set) when the
// named file does not exist or nothing can be made beside it.
std::optional<std::string> DosCreateReplacement(std::string_view name);
// Puts a replacement in the place of the file the name leads to, with that
// file's owner and permission bits (a link stays a link). False, errno set,
// when it cannot; the replacement is then still there.
bool DosReplaceFile(std::string_view replacement, std::string_view name);

// Writes a file whole or not at all: the bytes go to a new file beside it,
// which takes the name once it is complete and on the disk (a file that was
// there keeps its owner and permission bits, a link stays a link). False,
// errno set, when it cannot; nothing is left behind then and an existing
// file keeps every byte.
bool DosWriteWholeFile(std::string_view name, std::string_view bytes);

// Writes a large piece straight to a stream's file: what the stream holds is
// flushed first, then every byte goes out with the host's own write calls (no
// copy through the stream's buffer). False, with errno set, on a write error.
bool DosWriteThrough(std::FILE* stream, std::string_view bytes);

// The size of a stream's file when it is a regular file, one that can seek;
// none for a pipe, a FIFO, a terminal or a device.
std::optional<std::uint64_t> DosRegularFileSize(std::FILE* stream);
// Puts a stream at an offset of its file with nothing held in its buffer, so
// that the file's own position is the stream's (a copy inside the host starts
// there). False when the stream cannot seek there.
bool DosSetStreamPosition(std::FILE* stream, std::uint64_t offset);
// Reads bytes at an offset of a stream's file, leaving the stream and its
// file's position as they were; the count read (short only at the end), or -1
// with errno set on a read error.
long long DosReadAt(std::FILE* stream, std::uint64_t offset, char* buffer, std::size_t size);

// Copies the rest of one stream's file to the end of another's inside the host,
// without passing the bytes through the program, a piece of `piece` bytes at a
// time, calling goOn between pieces (false stops the copy). The copy starts
// where the input stream stands and leaves it where the copy stopped; the
// output stream may hold no buffered bytes. NotPossible when the host cannot copy
// these two files this way or an error came: the caller then goes on by
// reading and writing from where the copy stopped (and meets the error there).
enum class HostCopy { Done, Stopped, NotPossible };
HostCopy DosCopyFileData(std::FILE* from, std::FILE* to, std::size_t piece,
                         const std::function<bool()>& goOn);

// Creates a new, empty temporary file in TemporaryDirectory(), exclusively,
// with mode 0600 and never through a symbolic link, noted for the signal
// clean-up before it exists (see temp_dir.h). Its name is "~", the first
// three characters of the prefix, a number in hexadecimal and ".tmp"
// ("~CMD1A2B3C4D.tmp"): a new number each call when unique is 0, else unique
// itself. Answers the number used, or 0 (name emptied) when no file could be
// made. The drive is not used: temporary files always go to the host's
// temporary directory.
UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, std::string& tempFileName);
// The directory temporary files go to: $TMPDIR when it names an existing,
// writable directory by an absolute path, else /tmp.
std::string TemporaryDirectory();
