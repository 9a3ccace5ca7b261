/*
 * Builds a fresh case directory under a temporary outer directory from a TreeCase fixture, writes
 * a drive table into a separate home directory, runs the vesk executable on the case's line
 * through the shell, and checks the exit status, standard output, standard error and the tree left
 * behind. Build turns fixture entries into directories, files, links or sparse files, and TreeOf
 * reads a tree back in the same notation, so the tree taken before the run can serve as the
 * expected one. Placed puts the case directory where "@" anchors stand. Sandboxed cases run inside
 * a user and mount namespace set up by SandboxScript.
 */
#include "cli/file_tree_runner.h"

#include "support/test_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Exit code the sandbox script returns for any setup failure, so that a setup failure is told
// apart from a vesk result.
constexpr int kSandboxFailed = 97;
// Files up to this size are listed with their content; larger ones are listed as "path@size", so a
// sparse file of several GiB is compared by its size without being read.
constexpr std::uintmax_t kListedInFull = 4096;

// Wraps text in single quotes for sh and writes each quote inside it as '\'' (close, escaped
// quote, reopen): it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "@" at the start of a text, or after a "=" (drive mappings), is the case directory.
std::string Placed(const std::string& text, const std::string& root) {
    std::string placed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "@" after a newline or a space also counts, so each line of an expected text and each
        // word may start at the case directory. With root /t/case, "D=@/work/d" becomes
        // "D=/t/case/work/d", while the "@" in "a@b" is kept.
        bool anchor = text[i] == '@' &&
                      (i == 0 || text[i - 1] == '=' || text[i - 1] == '\n' || text[i - 1] == ' ');
        placed += anchor ? root : std::string(1, text[i]);
    }
    return placed;
}

void Build(const fs::path& root, const std::string& entry) {
    // The entry kinds are tried in the order "->", "=", "@", so "a=x@y" is a file holding "x@y"
    // and not a sparse file.
    if (std::size_t arrow = entry.find("->"); arrow != std::string::npos) {
        fs::path link = root / entry.substr(0, arrow);
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(entry.substr(arrow + 2), link);
    } else if (std::size_t equals = entry.find('='); equals != std::string::npos) {
        fs::path file = root / entry.substr(0, equals);
        fs::create_directories(file.parent_path());
        WriteFile(file.string(), entry.substr(equals + 1));
    } else if (std::size_t at = entry.find('@'); at != std::string::npos) {
        fs::path file = root / entry.substr(0, at);
        fs::create_directories(file.parent_path());
        WriteFile(file.string(), "");
        // Resizing an empty file sets its size without writing the bytes, so large sizes cost
        // little disk on file systems with holes.
        fs::resize_file(file, std::stoull(entry.substr(at + 1)));
    } else {
        fs::create_directories(root / entry);
    }
}

// The whole tree below root in the fixture's notation, sorted.
std::vector<std::string> TreeOf(const fs::path& root) {
    std::vector<std::string> tree;
    // With the default options the iterator does not enter linked directories, so a link to ".."
    // is listed once and not walked.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        std::string path = fs::relative(entry.path(), root).string();
        if (entry.is_symlink())
            tree.push_back(path + "->" + fs::read_symlink(entry.path()).string());
        else if (entry.is_directory())
            tree.push_back(path + "/");
        else if (entry.file_size() > kListedInFull)
            tree.push_back(path + "@" + std::to_string(entry.file_size()));
        else
            tree.push_back(path + "=" + ReadFile(entry.path().string()));
    }
    // Sorting makes the comparison independent of the order in which the file system returns
    // names.
    std::sort(tree.begin(), tree.end());
    return tree;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

bool SandboxAvailable() {
    // The check runs once per process, and the static keeps its answer for every later case.
    static const bool available =
        std::system("unshare -rm sh -c 'mount --make-rprivate /' >/dev/null 2>&1") == 0;
    return available;
}

// A shell script that makes every file system but the outer directory
// read-only, locks the given directories, and proves that "/" cannot be written.
// A file system that another test unmounts meanwhile (its mount point gone) is
// no longer there to protect.
std::string SandboxScript(const std::string& outer, const std::vector<std::string>& locked,
                          const std::string& run) {
    std::string fail = " || exit " + std::to_string(kSandboxFailed);
    // A failed remount is forgiven only when its mount point no longer exists.
    std::string failUnlessGone = " || [ ! -d \"$m\" ]" + fail;
    // Making the mounts private first keeps the remounts from reaching the host. The outer
    // directory, bind-mounted onto itself, is skipped and stays writable. Reverse order puts
    // "/a/b" before "/a".
    std::string script = "mount --make-rprivate /" + fail + "; mount --bind " + Quote(outer) + " " +
                         Quote(outer) + fail +
                         "; for m in $(awk '{print $2}' /proc/self/mounts | sort -ru); do "
                         "[ \"$m\" = " +
                         Quote(outer) + " ] && continue; mount -o remount,bind,ro \"$m\"" + failUnlessGone +
                         "; done";
    for (const std::string& directory : locked)
        script += "; mount --bind -o ro " + Quote(directory) + " " + Quote(directory) + fail;
    // If "/" can still be written, the script exits 97 before vesk runs.
    script += "; touch /.vesk-sandbox-probe 2>/dev/null && exit " + std::to_string(kSandboxFailed) +
              "; " + run;
    return script;
}

} // namespace

void RunTreeCase(const TreeCase& c) {
    SCOPED_TRACE(c.name + ": vesk " + c.line);
    if (c.sandboxed && !SandboxAvailable())
        GTEST_SKIP() << "no mount namespace for the sandbox";
    TempDir outer("vesk-tree");
    fs::path root = outer.path() / "case";
    fs::path home = outer.path() / "home";
    fs::path temp = outer.path() / "tmp";
    std::string rootText = root.string();
    for (const fs::path& directory : {root / c.directory, home, temp})
        fs::create_directories(directory);
    for (const std::string& entry : c.fixture)
        Build(root, entry);
    // Write permission is removed only after Build has written these files.
    for (const std::string& file : c.readOnlyFiles)
        fs::permissions(root / file,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    // This snapshot is the expected tree whenever the case gives none.
    std::vector<std::string> before = TreeOf(root);
    std::string ini = "[Drives]\n";
    for (const std::string& drive : c.drives)
        ini += Placed(drive, rootText) + "\n";
    WriteFile((home / "vesk.ini").string(), ini);

    std::string userHome = c.home.empty() ? home.string() : Placed(c.home, rootText);
    // exec lets vesk take the shell's place, so the exit status is vesk's own. TMPDIR points to
    // the case's own folder, and the line is passed as one quoted argument.
    std::string run = "cd " + Quote((root / c.directory).string()) +
                      " && exec env VESK_HOME=" + Quote(home.string()) +
                      " TMPDIR=" + Quote(temp.string()) + " HOME=" + Quote(userHome) +
                      " QT_QPA_PLATFORM=offscreen " + VESK_EXECUTABLE + " " + Quote(c.line);
    std::vector<std::string> locked;
    for (const std::string& directory : c.lockedDirectories)
        locked.push_back((root / directory).string());
    std::string command = c.sandboxed ? "unshare -rm sh -c " +
                                            Quote(SandboxScript(outer.path().string(), locked, run))
                                      : run;
    std::string out = outer.file("out");
    std::string err = outer.file("err");
    int status = std::system((command + " > " + Quote(out) + " 2> " + Quote(err)).c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "the shell did not end normally";
    int code = WEXITSTATUS(status);
    ASSERT_NE(code, kSandboxFailed) << "the sandbox could not be made:\n" << ReadFile(err);
    // An exit code of 128 or more is treated as a crash and ends the case before the other checks.
    ASSERT_LT(code, 128) << "vesk crashed:\n" << ReadFile(err);
    EXPECT_EQ(code, c.expectedStatus) << "standard error:\n" << ReadFile(err);
    EXPECT_EQ(ReadFile(out), Placed(c.expectedOut, rootText));
    EXPECT_EQ(ReadFile(err), Placed(c.expectedErr, rootText));
    std::vector<std::string> expected = c.expectedTree.empty() ? before : c.expectedTree;
    // The expected tree is sorted so that cases can list entries in any order.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> actual = TreeOf(root);
    // On a mismatch both trees are printed one entry per line.
    EXPECT_EQ(actual, expected) << "tree left:\n"
                                << Lines(actual) << "tree expected:\n"
                                << Lines(expected);
}
