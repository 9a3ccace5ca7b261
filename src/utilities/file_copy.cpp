#include "utilities/file_copy.h"

#include "command/executor.h"
#include "output/messages.h"
#include "platform/host/dos_drives.h"
#include "platform/host/dos_files.h"
#include "platform/host/host_copy.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Large blocks keep the number of calls per byte low, and a cancel is asked
// for between them; one block is all the memory a copy holds, whatever the
// size of the file.
constexpr std::size_t kBlockSize = 1 << 20;

void ReportWriteError(const std::string& destination, int error) {
    if (error == ENOSPC || error == EDQUOT)
        ShowError(nullptr, "Disk full");
    else
        ShowError(nullptr, "Can't write %s: %s", destination.c_str(), std::strerror(error));
}

// Moves the bytes inside the host while it can, then block by block through
// a buffer (which also confirms the end and meets any real error). Holes of a
// sparse source are passed over either way.
bool CopyBytes(RawFile& input, RawFile& output, const std::string& source,
               const std::string& destination, const CancelCheck& cancelled) {
    if (!output.Empty()) {
        ReportWriteError(destination, output.Error());
        return false;
    }
    bool inHost = true;
    std::uint64_t moved = 0;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (cancelled())
            return false;
        moved += static_cast<std::uint64_t>(output.SkipHole(input));
        if (inHost) {
            std::int64_t count = output.CopyInHost(input, kBlockSize);
            moved += static_cast<std::uint64_t>(count);
            if (count > 0)
                continue;
            // Every byte the file had has come; an empty file, or one whose
            // size says nothing, is confirmed by a read below.
            if (moved > 0 && moved == input.Size())
                return true;
            inHost = false;
        }
        if (!buffer) {
            buffer.reset(new (std::nothrow) char[kBlockSize]);
            if (!buffer) {
                ShowError(nullptr, "Out of memory");
                return false;
            }
        }
        std::int64_t count = input.Read(buffer.get(), kBlockSize);
        if (count < 0) {
            ShowError(nullptr, "Can't read %s: %s", source.c_str(), std::strerror(input.Error()));
            return false;
        }
        if (count == 0)
            return true;
        if (!output.Write(buffer.get(), static_cast<std::size_t>(count))) {
            ReportWriteError(destination, output.Error());
            return false;
        }
    }
}

// Copies the contents and finishes the copy; false when it failed (reported)
// or was cancelled.
bool CopyContents(RawFile& input, RawFile& output, const std::string& source,
                  const std::string& destination, const CancelCheck& cancelled, bool sync) {
    if (!CopyBytes(input, output, source, destination, cancelled))
        return false;
    if (!output.TakeModeAndTime(input) || (sync && !output.Sync()) || !output.Close()) {
        ReportWriteError(destination, output.Error());
        return false;
    }
    return true;
}

} // namespace

bool CopyFileToPath(const std::string& source, const std::string& destination,
                    const CancelCheck& cancelled, bool sync) {
    RawFile input;
    if (!input.OpenForReading(source)) {
        if (input.OtherKind())
            ShowError(MessageOwner(), "Can't copy %s: not a file or directory", source.c_str());
        else
            ShowError(nullptr, "Can't open %s", source.c_str());
        return false;
    }
    // Nothing is emptied before this check: the source keeps every byte.
    // (A destination that could not be opened, a link or a read-only file,
    // may still be the source under another name.)
    RawFile output;
    bool opened = output.OpenForWriting(destination, input);
    if (opened ? output.SameFileAs(input) : DosSameFile(source, destination)) {
        ShowError(nullptr, "%s and %s are the same file", source.c_str(), destination.c_str());
        return false;
    }
    if (!opened) {
        ShowError(nullptr, "Can't open %s", destination.c_str());
        return false;
    }
    if (CopyContents(input, output, source, destination, cancelled, sync))
        return true;
    DosDeleteFile(destination);
    return false;
}

std::string PathInDirectory(std::string_view directory, std::string_view name) {
    std::size_t cut = name.find_last_of("/\\");
    if (cut == std::string_view::npos && DosHasDrivePrefix(name))
        cut = 1;
    std::string path(directory);
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += '/';
    return path.append(cut == std::string_view::npos ? name : name.substr(cut + 1));
}
