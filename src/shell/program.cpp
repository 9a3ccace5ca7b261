#include "shell/program.h"

#include "command/control_ids.h"
#include "command/executor.h"
#include "command/stage_parser.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/run_control.h"
#include "output/wstdio.h"
#include "platform/host/dos_files.h"
#include "platform/core/system.h"
#include "platform/host/temp_dir.h"
#include "platform/core/window.h"
#include "shell/main_window.h"
#include "shell/tool_options.h"
#include "utilities/utility_rows.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <cstring>
#include <string>

namespace {

// Standard output is written in large pieces; a piece at least this large
// goes straight out.
constexpr std::size_t kStandardOutputBuffer = 256 * 1024;
constexpr std::size_t kWriteThroughSize = 64 * 1024;

bool g_messageReported = false;

// An empty text asks for what is buffered to go out at once.
void WriteStandardOutput(const char* text, std::size_t length) {
    if (StopRequested())
        return;
    errno = 0;
    bool written = false;
    if (length == 0)
        written = std::fflush(stdout) == 0;
    else if (length >= kWriteThroughSize)
        written = DosWriteThrough(stdout, std::string_view(text, length));
    else
        written = std::fwrite(text, 1, length, stdout) == length;
    if (!written)
        StandardOutputFailed(errno);
}

// A message is one line: its control characters, line breaks included, are
// shown escaped, so that a file name never drives the terminal.
std::string Escaped(const std::string& text) {
    std::string shown;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Any message reported on the way makes the run's status 1.
void WriteMessage(const std::string& text) {
    g_messageReported = true;
    std::fprintf(stderr, "vesk: %s\n", Escaped(text).c_str());
}

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

void PrepareCommandLineRun() {
    std::signal(SIGPIPE, SIG_IGN);
    RemoveTemporaryPathsOnSignals();
    std::setvbuf(stdout, nullptr, _IOFBF, kStandardOutputBuffer);
    SetMessageSink(WriteMessage);
    SetCommandLineOutput(WriteStandardOutput, stdout);
}

} // namespace

int VeskMain(int argc, char** argv) {
    HoldClosedStandardStreams();
    if (std::optional<int> status = RunToolOption(argc, argv))
        return *status;
    bool commandLine = argc > 1;
    std::string line = JoinArguments(argc, argv);
    if (commandLine && line.find_first_not_of(' ') == std::string::npos)
        return 1;
    DisplayMode mode = !commandLine                  ? DisplayMode::Interactive
                       : LineNamesClipboard(line) ? DisplayMode::HeadlessWithClipboard
                                                  : DisplayMode::Headless;
    if (!PlatformStartup(mode))
        return 2;
    DefineControlSymbols();
    SetUtilityTable(ProgramUtilities());
    // A file size limit fails the write that meets it (reported, and a
    // partial copy removed) instead of ending the program in the middle.
    std::signal(SIGXFSZ, SIG_IGN);
    if (commandLine)
        PrepareCommandLineRun();
    int status = WinMain(GetProgramInstance(), nullptr, line.c_str(), SW_SHOWNORMAL);
    if (commandLine) {
        errno = 0;
        if (std::fflush(stdout) != 0)
            StandardOutputFailed(errno);
    }
    PlatformShutdown();
    // A reader that went away ends the run with no failure of its own.
    if (commandLine && ReaderWentAway())
        status = 0;
    if (commandLine && g_messageReported)
        status = 1;
    return status;
}
