/*
 * Reads and writes the command bar's settings in the profile file through the private-profile
 * calls, and the command history in its own file. Each setting has a Stored and a Store function
 * on the same section and key. FitBuffer clamps the buffer size both when it is read and when it
 * is stored, so an edited file cannot give a size out of range. The history is read and written
 * whole, one line per entry.
 */
#include "shell/settings.h"

#include "command/path_helpers.h"
#include "platform/host/dos_files.h"
#include "platform/host/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

const char* const kSettingsFile = "vesk.ini";

namespace {

const char* const kWindow = "Window";
const char* const kHistory = "History";
const char* const kHistoryFile = "vesk.hst";
// These are FitBuffer's bounds; 65535 is the largest value a 16-bit WORD holds, so its cast cannot
// wrap.
constexpr long kMinimumBuffer = 1024;
constexpr long kMaximumBuffer = 65535;

int ReadInt(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, kSettingsFile));
}

void WriteInt(const char* section, const char* key, long value) {
    WritePrivateProfileString(section, key, std::to_string(value).c_str(), kSettingsFile);
}

WORD FitBuffer(long bytes) {
    return static_cast<WORD>(std::clamp(bytes, kMinimumBuffer, kMaximumBuffer));
}

} // namespace

WindowStyle StoredStyle() {
    int style = ReadInt(kWindow, "Style", 0);
    // Any stored value other than 1 or 2, including a missing key (fallback 0), gives Standard.
    return style == 1   ? WindowStyle::Small
           : style == 2 ? WindowStyle::CommandLine
                        : WindowStyle::Standard;
}

void StoreStyle(WindowStyle style) {
    WriteInt(kWindow, "Style", static_cast<int>(style));
}

WORD StoredBufferSize() {
    return FitBuffer(
        static_cast<long>(GetPrivateProfileInt(kWindow, "Buffer", 16384, kSettingsFile)));
}

WORD StoreBufferSize(const std::string& typed) {
    char* end = nullptr;
    long value = std::strtol(typed.c_str(), &end, 10);
    // When strtol reads no digits, end stays at the start and the size counts as 0, so 1024;
    // otherwise the leading number counts: "2048x" stores 2048, "-5" stores 1024 and "100000"
    // stores 65535.
    WORD size = FitBuffer(end == typed.c_str() ? 0 : value);
    WriteInt(kWindow, "Buffer", size);
    return size;
}

bool StoredIndependent() {
    return ReadInt(kWindow, "Independent", 0) != 0;
}

void StoreIndependent(bool on) {
    WriteInt(kWindow, "Independent", on ? 1 : 0);
}

bool StoredPermanentHistory() {
    return ReadInt(kHistory, "Permanent", 0) != 0;
}

void StorePermanentHistory(bool on) {
    WriteInt(kHistory, "Permanent", on ? 1 : 0);
}

POINT StoredPosition() {
    return POINT{ReadInt(kWindow, "Left", 0), ReadInt(kWindow, "Top", 0)};
}

void StorePosition(POINT topLeft) {
    WriteInt(kWindow, "Top", topLeft.y);
    WriteInt(kWindow, "Left", topLeft.x);
}

std::vector<std::string> ReadHistory() {
    std::vector<std::string> lines;
    FilePtr file = DosOpenFile(ProgramFilePath(kHistoryFile), "r");
    if (!file)
        return lines;
    std::string line;
    int c;
    // Only '\n' ends a line; an empty line inside the file gives an empty entry.
    while ((c = std::fgetc(file.get())) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // A last line without a line end is whole all the same.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void WriteHistory(const std::vector<std::string>& lines) {
    std::string path = ProgramFilePath(kHistoryFile);
    std::string directory = path.substr(0, path.find_last_of('/'));
    DosMakeDirectory(directory);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // Replaced whole, never emptied in place: a failed write keeps the old list.
    ReplaceFileText(path, text);
}
