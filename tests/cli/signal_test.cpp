// Signals that end a command-line run: every temporary file the line made
// goes with it, and no file of the user's does. (A print job's unfinished
// file: text_limits_test.cpp.)
#include "cli/cli_harness.h"
#include "support/row_names.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// 5000 lines, 55 KB: more than a work block of 16 KiB holds.
std::string ManyLines() {
    std::string text;
    for (int i = 5000; i > 0; --i)
        text += "line " + std::to_string(100000 + i).substr(1) + "\n";
    return text;
}

const std::pair<std::string, std::string> kA{"a.txt", "one\ntwo\n"};

class SignalOnCreation : public testing::TestWithParam<CliCase> {};

TEST_P(SignalOnCreation, RemovesWhatWasMade) {
    RunCliCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SignalOnCreation,
    testing::Values(CliCase{.name = "pipe_file",
                            .line = "cat a.txt | head -1",
                            .files = {kA},
                            .expectedStatus = 128 + SIGTERM,
                            .environment = SignalOnCreating("~CMD")},
                    CliCase{.name = "sort_work_folder",
                            .line = "sort many > out",
                            .files = {{"many", ManyLines()}},
                            .expectedStatus = 128 + SIGTERM,
                            .ini = "[Sort]\nWorkBlock=16\n",
                            .environment = SignalOnCreating("vesk-sort-")},
                    CliCase{.name = "replacement_of_the_input",
                            .line = "sort -o many many",
                            .files = {{"many", "b\na\n"}},
                            .expectedFiles = {{"many", "b\na\n"}},
                            .expectedStatus = 128 + SIGTERM,
                            .expectedTree = {{"many"}},
                            .environment = SignalOnCreating(".~vesk-")},
                    CliCase{.name = "new_copy",
                            .line = "cp a.txt copy.new",
                            .files = {kA},
                            .expectedStatus = 128 + SIGTERM,
                            .expectedTree = {{"a.txt"}},
                            .environment = SignalOnCreating("copy.new")}),
    RowName());

// Runs a line whose standard error is a terminal that holds its output (as
// after Ctrl-S), so that the run waits in its first message; then interrupts
// it there (Ctrl-C) and answers its exit status.
int InterruptedInItsFirstMessage(const std::string& line, const std::filesystem::path& work) {
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        return -1;
    std::string held = ptsname(terminal);
    pid_t child = fork();
    if (child == 0) {
        int stderrTerminal = open(held.c_str(), O_RDWR | O_NOCTTY);
        if (stderrTerminal < 0 || chdir(work.c_str()) != 0 ||
            tcflow(stderrTerminal, TCOOFF) != 0 || dup2(stderrTerminal, 2) < 0)
            _exit(126);
        execl(VESK_EXECUTABLE, "vesk", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The run waits once it writes to standard error (system call 1, write,
    // on descriptor 2).
    std::string syscall = "/proc/" + std::to_string(child) + "/syscall";
    for (int attempt = 0; attempt < 3000; ++attempt) {
        std::ifstream state(syscall);
        std::string number, descriptor;
        state >> number >> descriptor;
        if (number == "1" && descriptor == "0x2")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// cp stops at "a and ./a are the same file": the destination it opened is
// the user's own file, and the signal that ends the run keeps it.
TEST(SignalWhileAMessageWaits, KeepsTheFileTheCopyWouldHaveWritten) {
    for (const char* line : {"cp a ./a", "cp a hard"}) {
        SCOPED_TRACE(line);
        TempDir work("vesk-cli");
        WriteFile(work.file("a"), "precious\n");
        std::filesystem::create_hard_link(work.file("a"), work.file("hard"));
        EXPECT_EQ(InterruptedInItsFirstMessage(line, work.path()), 128 + SIGINT);
        ASSERT_TRUE(std::filesystem::exists(work.file("a")));
        EXPECT_EQ(ReadFile(work.file("a")), "precious\n");
        EXPECT_TRUE(std::filesystem::exists(work.file("hard")));
    }
}

} // namespace
