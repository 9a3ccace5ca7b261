/*
 * Runs the real vesk executable on one CliCase through /bin/sh and checks everything the run left
 * behind. RunCliCase makes four fresh temporary directories, lays the row's fixtures into the
 * working one, composes one shell command from the environment, an optional xvfb-run wrapper,
 * ulimits and the redirections RunCommand builds, and runs it with std::system. Vesk's exit status
 * comes back through a status file, since the shell's own status is that of its last command.
 * Differing texts are reported as unified diffs, and every check after the status is non-fatal.
 */
#include "cli/cli_harness.h"

#include "support/test_env.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iomanip>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes, inside which sh treats nothing as special; each apostrophe becomes
// '\'' (close, escaped apostrophe, reopen), so it's turns into 'it'\''s'.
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

// The && chain makes the status 0 only when both command -v lookups succeed.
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
    // diff exits with 1 whenever the texts differ, the only case in which ExpectText calls this,
    // so the status is ignored and the diff is read back from its file.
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

// Assignments to put before the vesk command: the library named by VESK_SIGNAL_ON_CREATION is
// preloaded with the quoted marker, and verify_asan_link_order=0 is appended to any ASAN_OPTIONS
// already set, so a sanitizer build accepts a library loaded ahead of its runtime.
std::string SignalOnCreating(const std::string& marker) {
    return std::string("LD_PRELOAD=") + VESK_SIGNAL_ON_CREATION + " VESK_SIGNAL_ON_CREATING=" +
           ShellQuote(marker) + " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
}

std::string Repeat(char c, std::size_t count) {
    return std::string(count, c);
}

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement containing from is not
    // rewritten again: replacing {work} by /w/{work} gives one /w/{work}.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string RegexEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// timegm reads the time as UTC, matching the run's TZ=UTC, and it is set as both access and
// modification time; AT_SYMLINK_NOFOLLOW gives a link its own time. A failed ASSERT returns only
// from this helper.
void SetModificationTime(const fs::path& path, const std::string& when) {
    std::tm parts{};
    std::istringstream in(when);
    in >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
    ASSERT_FALSE(in.fail()) << "bad time " << when;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = timegm(&parts);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The order matters: files first so sizes extend written files, times after sizes because resizing
// updates the modification time, and permission bits last so a restrictive mode cannot block the
// earlier steps.
void MakeFixtures(const CliCase& c, const fs::path& work) {
    for (const auto& [name, text] : c.files) {
        fs::create_directories((work / name).parent_path());
        WriteFile((work / name).string(), text);
    }
    for (const std::string& dir : c.dirs)
        fs::create_directories(work / dir);
    for (const std::string& fifo : c.fifos)
        ASSERT_EQ(mkfifo((work / fifo).c_str(), 0600), 0) << fifo;
    for (const auto& [name, target] : c.links)
        fs::create_symlink(ReplaceAll(target, "{work}", work.string()), work / name);
    for (const auto& [name, size] : c.sizes)
        fs::resize_file(work / name, size);
    for (const auto& [name, when] : c.mtimes)
        SetModificationTime(work / name, when);
    for (const auto& [name, mode] : c.modes)
        fs::permissions(work / name, static_cast<fs::perms>(mode));
}

// Every entry under a directory, sorted; directories end in "/", links show
// their targets.
std::vector<std::string> TreeOf(const fs::path& root) {
    std::vector<std::string> entries;
    // The iterator does not follow links to directories, so such a link is listed once with its
    // target and never entered; is_symlink comes first because is_directory follows the link.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink())
            entries.push_back(name + " -> " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            entries.push_back(name + "/");
        else
            entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The contents of the files of a folder (not of its subfolders), in name order.
std::string ReadAll(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string contents;
    for (const std::string& name : names)
        contents += name + ":\n" + ReadFile((folder / name).string());
    return contents;
}

std::string Lines(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries)
        text += entry + "\n";
    return text;
}

// The shell text that runs vesk and leaves its status in a file.
std::string RunCommand(const CliCase& c, const std::string& vesk, const TempDir& scratch,
                       const fs::path& tmpdir) {
    std::string out = ShellQuote(scratch.file("out"));
    std::string err = ShellQuote(scratch.file("err"));
    std::string status = ShellQuote(scratch.file("status"));
    // With a reader, the braces group vesk with its echo so that $? is vesk's status; the
    // pipeline's own status would be the reader's.
    if (!c.stdoutReader.empty())
        return "{ " + vesk + " 2> " + err + "; echo $? > " + status + "; } | " + c.stdoutReader +
               " > " + out;
    // No space follows >, so a target of &- forms >&-, closing standard output, and /dev/full
    // forms >/dev/full.
    std::string target = c.stdoutTo.empty() ? " > " + out : " >" + c.stdoutTo;
    if (c.signal == 0)
        return vesk + target + " 2> " + err + "; echo $? > " + status;
    // Waits until the line has made a temporary file, or has ended.
    std::string waiting = "ls -A " + ShellQuote(tmpdir.string()) + " | grep -qv '^runtime-'";
    return vesk + target + " 2> " + err + " & pid=$!; while kill -0 $pid 2>/dev/null && ! " +
           waiting + "; do sleep 0.01; done; kill -" + std::to_string(c.signal) +
           " $pid; wait $pid; echo $? > " + status;
}

} // namespace

void RunCliCase(const CliCase& c) {
    SCOPED_TRACE(c.name + ": vesk " + c.line);
    if (!c.clipboard.empty() && !HaveX11Tools())
        GTEST_SKIP() << "xvfb-run and xclip are needed for a clipboard case";
#ifdef __SANITIZE_ADDRESS__
    if (c.memoryLimitMiB != 0)
        GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#endif
    // scratch holds output, error, status and diff inputs outside work, so they never appear in
    // its tree; home becomes VESK_HOME and temp the parent of $TMPDIR.
    TempDir work("vesk-cli");
    TempDir scratch("vesk-cli-scratch");
    TempDir home("vesk-cli-home");
    TempDir temp("vesk-cli-tmp");
    MakeFixtures(c, work.path());
    fs::path tmpdir = temp.path();
    if (!c.tmpdirName.empty()) {
        tmpdir /= c.tmpdirName;
        fs::create_directory(tmpdir);
    }
    if (!c.ini.empty())
        WriteFile(home.file("vesk.ini"),
                  ReplaceAll(ReplaceAll(c.ini, "{work}", work.path().string()), "{tmpdir}",
                             tmpdir.string()));
    std::string tmpdirValue = c.tmpdirValue.empty()
                                  ? tmpdir.string()
                                  : ReplaceAll(c.tmpdirValue, "{work}", work.path().string());
    std::string environment = "VESK_HOME=" + ShellQuote(home.path().string()) +
                              " TMPDIR=" + ShellQuote(tmpdirValue) + " TZ=UTC " +
                              c.environment + " ";
    // The whole line is one quoted argument, so the shell never splits it at | or >; vesk parses
    // it itself.
    std::string vesk = std::string(VESK_EXECUTABLE) + " " + ShellQuote(c.line);
    if (c.unprivileged && geteuid() == 0)
        vesk = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + vesk;
    std::string run;
    if (c.clipboard.empty()) {
        std::string driver = c.prints ? "" : "VESK_FORBID_DISPLAY_DRIVER=1 ";
        run = environment + driver + "QT_QPA_PLATFORM=offscreen " + vesk;
    } else {
        WriteFile(scratch.file("clipboard"), c.clipboard);
        // xvfb-run -a picks a free display; xclip loads the clipboard first, exec makes vesk the
        // process whose status sh returns, and env -u drops QT_QPA_PLATFORM so the real display is
        // used.
        std::string inner = "xclip -selection clipboard -i < " +
                            ShellQuote(scratch.file("clipboard")) + " 2>/dev/null; " + environment +
                            "exec " + vesk;
        run = "env -u QT_QPA_PLATFORM xvfb-run -a sh -c " + ShellQuote(inner);
    }
    if (c.memoryLimitMiB != 0)
        run = "(ulimit -v " + std::to_string(c.memoryLimitMiB * 1024) + "; " + run + ")";
    // Snapshot of home's tree and file contents, compared after the run.
    std::string settingsBefore = Lines(TreeOf(home.path())) + ReadAll(home.path());
    WriteFile(scratch.file("out"), "");
    std::string limit =
        c.fileSizeLimit != 0 ? "ulimit -f " + std::to_string(c.fileSizeLimit) + " && " : "";
    std::string command = "cd " + ShellQuote(work.path().string()) + " && " + limit +
                          RunCommand(c, run, scratch, tmpdir);
    int shell = std::system(command.c_str());
    ASSERT_NE(shell, -1) << "cannot run the shell";
    ASSERT_TRUE(WIFEXITED(shell)) << "the shell was killed";
    // vesk's status comes from the status file, where a death by signal n shows as 128 + n.
    int code = std::stoi(ReadFile(scratch.file("status")));
    // With no signal sent or expected, a code of 128 or more means vesk crashed: 139 is reported
    // as signal 11.
    if (c.signal == 0 && c.expectedStatus < 128) {
        ASSERT_LT(code, 128) << "vesk crashed with signal " << (code - 128)
                             << "\nstandard error:\n"
                             << ReadFile(scratch.file("err"));
    }
    EXPECT_EQ(code, c.expectedStatus) << "standard error:\n" << ReadFile(scratch.file("err"));
    std::string workPath = work.path().string();
    std::string out = ReadFile(scratch.file("out"));
    if (c.expectedOutPattern.empty())
        ExpectText(scratch, "standard output", ReplaceAll(c.expectedOut, "{work}", workPath), out);
    else
        EXPECT_TRUE(std::regex_match(
            out, std::regex(ReplaceAll(c.expectedOutPattern, "{work}", RegexEscape(workPath)))))
            << "standard output does not match " << c.expectedOutPattern << ":\n"
            << out;
    ExpectText(scratch, "standard error",
               ReplaceAll(ReplaceAll(c.expectedErr, "{work}", workPath), "{tmpdir}",
                          tmpdir.string()),
               ReadFile(scratch.file("err")));
    for (const auto& [name, text] : c.expectedFiles) {
        if (!fs::exists(work.path() / name)) {
            ADD_FAILURE() << "file " << name << " was not written";
            continue;
        }
        ExpectText(scratch, "file " + name, ReplaceAll(text, "{work}", workPath),
                   ReadFile(work.file(name)));
    }
    for (const std::string& name : c.expectedAbsent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(work.path() / name))) << name << " exists";
    if (c.expectedTree)
        ExpectText(scratch, "tree", Lines(*c.expectedTree), Lines(TreeOf(work.path())));
    // A command line leaves the settings as it found them.
    EXPECT_EQ(Lines(TreeOf(home.path())) + ReadAll(home.path()), settingsBefore)
        << "the run changed its settings";
    // The fixture's permission bits go, so that the directories can be removed.
    for (const auto& [name, mode] : c.modes)
        fs::permissions(work.path() / name, fs::perms::owner_all, fs::perm_options::add);
    // Nothing temporary is left behind (the toolkit's runtime directory aside).
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
        // The leading / lets /runtime- match a runtime directory at any depth, top level included,
        // and everything under it; tmpdir itself is exempt, but anything left inside it is not.
        std::string name = "/" + entry.path().lexically_relative(temp.path()).string();
        if (name.find("/runtime-") == std::string::npos && entry.path() != tmpdir)
            ADD_FAILURE() << "a temporary file was left behind: " << entry.path();
    }
}
