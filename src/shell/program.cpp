#include "shell/program.h"

#include "command/executor.h"
#include "command/utility_table.h"
#include "output/messages.h"
#include "output/wstdio.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "shell/tool_options.h"
#include "utilities/utility_rows.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

bool g_outputGone = false;
bool g_messageReported = false;

// A reader that went away ends the output quietly: the hidden window is asked
// to close (not in the middle of its own write), so the utility's further
// output is dropped and the line comes to its end.
void WriteStandardOutput(const char* text, std::size_t length) {
    if (g_outputGone)
        return;
    if (std::fwrite(text, 1, length, stdout) == length)
        return;
    g_outputGone = true;
    if (WStdIO* window = MainOutputWindow())
        PostMessage(window->Window(), WM_CLOSE, 0, 0);
}

// Any message reported on the way makes the run's status 1.
void WriteMessage(const std::string& text) {
    g_messageReported = true;
    std::fprintf(stderr, "vesk: %s\n", text.c_str());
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

} // namespace

int VeskMain(int argc, char** argv) {
    if (std::optional<int> status = RunToolOption(argc, argv))
        return *status;
    bool commandLine = argc > 1;
    std::string line = JoinArguments(argc, argv);
    if (commandLine && line.find_first_not_of(' ') == std::string::npos)
        return 1;
    if (!PlatformStartup(argc, argv,
                         commandLine ? DisplayMode::Headless : DisplayMode::Interactive))
        return 2;
    SetUtilityTable(ProgramUtilities());
    // A file size limit fails the write that meets it (reported, and a
    // partial copy removed) instead of ending the program in the middle.
    std::signal(SIGXFSZ, SIG_IGN);
    if (commandLine) {
        std::signal(SIGPIPE, SIG_IGN);
        SetMessageSink(WriteMessage);
        SetCommandLineOutput(WriteStandardOutput);
    }
    int status = WinMain(GetProgramInstance(), nullptr, line.c_str(), SW_SHOWNORMAL);
    PlatformShutdown();
    if (commandLine && std::fflush(stdout) != 0 && !g_outputGone)
        status = 1;
    if (commandLine && g_messageReported && status == 0)
        status = 1;
    return status;
}
