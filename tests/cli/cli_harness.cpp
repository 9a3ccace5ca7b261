#include "cli/cli_harness.h"

#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool HaveX11Tools() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xclip >/dev/null 2>&1") ==
           0;
}

// A unified diff of two texts, for the failure message.
std::string Diff(const TempDir& scratch, const std::string& expected, const std::string& actual) {
    WriteFile(scratch.file("expected"), expected);
    WriteFile(scratch.file("actual"), actual);
    std::string command = "diff -u " + ShellQuote(scratch.file("expected")) + " " +
                          ShellQuote(scratch.file("actual")) + " > " +
                          ShellQuote(scratch.file("diff"));
    [[maybe_unused]] int status = std::system(command.c_str());
    return ReadFile(scratch.file("diff"));
}

void ExpectText(const TempDir& scratch, const std::string& what, const std::string& expected,
                const std::string& actual) {
    if (expected == actual)
        return;
    ADD_FAILURE() << what << " differs:\n" << Diff(scratch, expected, actual);
}

} // namespace

std::string Repeat(char c, std::size_t count) {
    return std::string(count, c);
}

void RunCliCase(const CliCase& c) {
    SCOPED_TRACE(c.name + ": vesk " + c.line);
    if (!c.clipboard.empty() && !HaveX11Tools())
        GTEST_SKIP() << "xvfb-run and xclip are needed for a clipboard case";
    TempDir work("vesk-cli");
    TempDir scratch("vesk-cli-scratch");
    TempDir home("vesk-cli-home");
    TempDir temp("vesk-cli-tmp");
    for (const auto& [name, text] : c.files) {
        fs::create_directories((work.path() / name).parent_path());
        WriteFile(work.file(name), text);
    }
    std::string environment = "VESK_HOME=" + ShellQuote(home.path().string()) +
                              " TMPDIR=" + ShellQuote(temp.path().string()) + " ";
    std::string vesk = std::string(VESK_EXECUTABLE) + " " + ShellQuote(c.line);
    std::string run;
    if (c.clipboard.empty()) {
        run = environment + "QT_QPA_PLATFORM=offscreen " + vesk;
    } else {
        WriteFile(scratch.file("clipboard"), c.clipboard);
        std::string inner = "xclip -selection clipboard -i < " +
                            ShellQuote(scratch.file("clipboard")) + " 2>/dev/null; " + environment +
                            "exec " + vesk;
        run = "env -u QT_QPA_PLATFORM xvfb-run -a sh -c " + ShellQuote(inner);
    }
    std::string command = "cd " + ShellQuote(work.path().string()) + " && " + run + " > " +
                          ShellQuote(scratch.file("out")) + " 2> " +
                          ShellQuote(scratch.file("err"));
    int status = std::system(command.c_str());
    ASSERT_NE(status, -1) << "cannot run the shell";
    ASSERT_TRUE(WIFEXITED(status)) << "the shell was killed";
    int code = WEXITSTATUS(status);
    ASSERT_LT(code, 128) << "vesk crashed with signal " << (code - 128) << "\nstandard error:\n"
                         << ReadFile(scratch.file("err"));
    EXPECT_EQ(code, c.expectedStatus) << "standard error:\n" << ReadFile(scratch.file("err"));
    ExpectText(scratch, "standard output", c.expectedOut, ReadFile(scratch.file("out")));
    ExpectText(scratch, "standard error", c.expectedErr, ReadFile(scratch.file("err")));
    for (const auto& [name, text] : c.expectedFiles) {
        if (!fs::exists(work.path() / name)) {
            ADD_FAILURE() << "file " << name << " was not written";
            continue;
        }
        ExpectText(scratch, "file " + name, text, ReadFile(work.file(name)));
    }
    // Nothing temporary is left behind (the toolkit's runtime directory aside).
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (entry.path().filename().string().rfind("runtime-", 0) != 0)
            ADD_FAILURE() << "a temporary file was left behind: " << entry.path();
}
