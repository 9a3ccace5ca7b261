// The file copy that cp and mv share: one regular file to a path, in large
// blocks, with the source's permission bits and time. Every read and write is
// checked; a copy that fails or is cancelled removes what it wrote, and a file
// is never copied onto itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Asked before every block: true once the work must stop.
using CancelCheck = std::function<bool()>;

// Copies the source to the destination (created, or emptied when it exists;
// a read-only destination is refused, and a source that is neither a file
// nor a directory). With sync the copy is on the disk when
// this answers true, so a mover may delete the source. False after a message,
// or without one after a cancel; either way no partial destination is left.
bool CopyFileToPath(const std::string& source, const std::string& destination,
                    const CancelCheck& cancelled, bool sync);

// The name a file gets in a directory: the directory, a "/" unless it ends
// with a separator, and the name's last component.
std::string PathInDirectory(std::string_view directory, std::string_view name);
