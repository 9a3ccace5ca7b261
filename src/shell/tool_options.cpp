/*
 * Decides whether the program's arguments are a tool option rather than a command line, and
 * handles those options. Help and version text go to standard output, an unknown "--" word gets a
 * message on standard error, and a hidden option starts the headless clipboard keeper.
 * RunToolOption answers an exit status for an option and nothing otherwise, leaving the arguments
 * to the caller.
 */
#include "shell/tool_options.h"

#include "platform/core/clipboard.h"
#include "platform/core/system.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: vesk                 open the command bar (needs a display)\n"
    "       vesk 'LINE'          run a command line without a window\n"
    "       vesk --help | --version\n"
    "\n"
    "A command line is one or more stages joined by '|'; each stage is a utility\n"
    "and its arguments. '< NAME' reads a file, '> NAME' writes one, and '&c' stands\n"
    "for the clipboard. Quote the line so that the shell leaves '|', '<', '>' and\n"
    "wildcards to vesk.\n"
    "\n"
    "Utilities: cat cd cmp cp cut df diff du find grep head lpr ls mv od pr pwd rm\n"
    "           sort tail touch uniq wc\n"
    "\n"
    "Output goes to standard output, messages to standard error. The exit status\n"
    "is 0 when the line ran to its end without a message, 1 otherwise.\n"
    "\n"
    "Examples:\n"
    "  vesk 'head -20 notes.txt'\n"
    "  vesk 'cat < &c | head -5'\n"
    "\n"
    "Settings: $VESK_HOME/vesk.ini (else $XDG_CONFIG_HOME/vesk, ~/.config/vesk).\n"
    "See vesk(1) and the Help button in the command bar.\n";

// Started by the program itself to keep the clipboard's text after a command
// line ends (see clipboard.h).
constexpr const char* kKeepClipboard = "--keep-clipboard";

// True when argument matches either spelling exactly.
bool Is(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

std::optional<int> RunToolOption(int argc, char** argv) {
    // Only a lone argument, or several led by a "--" word, can be an option: "vesk -h x" is a
    // command line, "vesk --help x" shows the help, and "vesk" alone gets nothing.
    if (argc != 2 && !(argc > 2 && std::strncmp(argv[1], "--", 2) == 0))
        return std::nullopt;
    const char* option = argv[1];
    if (Is(option, "-h", "--help")) {
        std::fputs(kUsage, stdout);
        // The status is 1 when standard output cannot be flushed, so a failed write is not
        // reported as success.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (Is(option, "-V", "--version")) {
        std::printf("vesk %s\n", VESK_VERSION_TEXT);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // With more arguments this word falls through to the unknown-option branch and gives 2.
    if (std::strcmp(option, kKeepClipboard) == 0 && argc == 2)
        return PlatformStartup(DisplayMode::HeadlessWithClipboard) ? KeepClipboardText() : 1;
    if (std::strncmp(option, "--", 2) == 0) {
        std::fprintf(stderr, "vesk: unknown option %s (try vesk --help)\n", option);
        return 2;
    }
    // A single word not starting with "--", such as "pwd", is left to run as a command line.
    return std::nullopt;
}
