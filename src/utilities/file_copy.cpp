#include "utilities/file_copy.h"

#include "output/messages.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/host_copy.h"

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
// a buffer (which also confirms the end and meets any real error).
bool CopyBytes(RawFile& input, RawFile& output, const std::string& source,
               const std::string& destination, const CancelCheck& cancelled) {
    bool inHost = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        if (cancelled())
            return false;
        if (inHost) {
            inHost = output.CopyInHost(input, kBlockSize) > 0;
            if (inHost)
                continue;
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
    if (DosSameFile(source, destination)) {
        ShowError(nullptr, "%s and %s are the same file", source.c_str(), destination.c_str());
        return false;
    }
    RawFile input;
    if (!input.OpenForReading(source)) {
        ShowError(nullptr, "Can't open %s", source.c_str());
        return false;
    }
    RawFile output;
    if (!output.Create(destination)) {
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
