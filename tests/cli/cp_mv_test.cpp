// cp and mv from the command line. Each case builds a small tree, runs one
// line and compares the whole tree afterwards (names, kinds, contents, link
// texts, modes), so a file that should be gone, or a stray directory, shows.
#include "support/row_names.h"
#include "support/test_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wraps the text in single quotes so the shell passes it as one word with nothing expanded. Each
// embedded single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's turns
// into 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A tree as lines, one entry each, in name order:
//   "d/"              a directory
//   "l -> target"     a symbolic link
//   "p |"             a FIFO
//   "f = text"        a file of mode 0644; "f [0444] = text" another mode
//   "h == f"          (set-up only) a hard link to f
std::string Mode(fs::perms perms) {
    // Prints the permission bits as four zero-padded octal digits, so owner read-write plus group
    // and others read gives "0644". The mask drops every bit that is not a permission bit.
    std::ostringstream text;
    text << std::oct << std::setw(4) << std::setfill('0')
         << static_cast<unsigned>(perms & fs::perms::mask);
    return text.str();
}

// Walks everything under root, but not root itself, and writes one tree line per entry. Dot files
// are listed too. The default iterator does not enter a linked directory, so such a link shows
// once, as a link. The lines are sorted because iteration order is unspecified, which lets the
// result be compared with a sorted list of expected lines.
std::string DescribeTree(const fs::path& root) {
    std::vector<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        fs::path path = it->path();
        std::string name = path.lexically_relative(root).string();
        // symlink_status describes the link itself, so a link to a file, a directory or nothing at
        // all is reported as a link and not as its target.
        fs::file_status status = fs::symlink_status(path);
        if (fs::is_symlink(status)) {
            lines.push_back(name + " -> " + fs::read_symlink(path).string());
        } else if (fs::is_directory(status)) {
            lines.push_back(name + "/");
        } else if (fs::is_fifo(status)) {
            lines.push_back(name + " |");
        } else {
            // Mode 0644 is left out of the line because BuildTree uses it by default, so expected
            // lines name a mode only when it differs.
            std::string mode = Mode(status.permissions());
            lines.push_back(name + (mode == "0644" ? "" : " [" + mode + "]") + " = " +
                            ReadFile(path.string()));
        }
    }
    // Sorting whole lines puts each directory line "d/" before its contents "d/...", because '/'
    // sorts after the end of the shorter string.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// ASSERT_EQ inside a void helper returns from this helper only; the calling test keeps going. The
// failure message shows the full command.
void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Applies the entries in order, so a hard link's target must come earlier in the list. The kind is
// decided by the first rule that matches, in this order: a trailing slash, " -> ", " == ", a
// trailing " |", then a file. A file whose text contains " -> " would therefore be made as a link.
void BuildTree(const fs::path& root, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        std::string quotedRoot = ShellQuote(root.string());
        if (entry.back() == '/') {
            fs::create_directories(root / entry);
        } else if (std::size_t at = entry.find(" -> "); at != std::string::npos) {
            // The link text after " -> " is stored as given, not resolved against root. "l -> a"
            // makes l point at "a", read relative to l's own directory.
            fs::create_symlink(entry.substr(at + 4), root / entry.substr(0, at));
        } else if (std::size_t at = entry.find(" == "); at != std::string::npos) {
            // The existing file named after " == " must already be present under root; "h == a"
            // gives a and h one inode.
            fs::create_hard_link(root / entry.substr(at + 4), root / entry.substr(0, at));
        } else if (entry.size() > 2 && entry.compare(entry.size() - 2, 2, " |") == 0) {
            // "p |" becomes the command mkfifo '<root>/p'.
            Run("mkfifo " + ShellQuote((root / entry.substr(0, entry.size() - 2)).string()));
        } else {
            // The name runs up to " = " and the contents follow it. A " [" in the name carries
            // four octal digits, so "a [0444] = x" gives name "a", mode "0444" and contents "x".
            std::size_t at = entry.find(" = ");
            std::string name = entry.substr(0, at);
            std::string mode = "0644";
            if (std::size_t bracket = name.find(" ["); bracket != std::string::npos) {
                mode = name.substr(bracket + 2, 4);
                name = name.substr(0, bracket);
            }
            WriteFile((root / name).string(), entry.substr(at + 3));
            // The mode is set only after the contents are written, so a read-only mode such as
            // 0444 cannot block the write. std::stoi reads the mode in base 8.
            fs::permissions(root / name, static_cast<fs::perms>(std::stoi(mode, nullptr, 8)));
        }
    }
}

// status keeps -1 until RunVesk fills it in.
struct RunResult {
    int status = -1;
    std::string err;
};

// Runs vesk on a line in a directory (from a subdirectory of it when one is
// given).
RunResult RunVesk(const fs::path& directory, const std::string& line,
                  const std::string& limits = "") {
    // A fresh home and scratch directory for each run, so nothing saved under VESK_HOME passes
    // from one case to the next. Stderr goes into a file in scratch and stdout is thrown away.
    TempDir home("vesk-cpmv-home");
    TempDir scratch("vesk-cpmv-scratch");
    // limits is a shell prefix ending in " && ", such as "ulimit -f 1024 && ". It runs after cd in
    // the same shell, so it applies to the vesk process alone. The whole line is quoted into one
    // argument. QT_QPA_PLATFORM=offscreen lets Qt start without a display.
    std::string command = "cd " + ShellQuote(directory.string()) + " && " + limits +
                          "VESK_HOME=" + ShellQuote(home.path().string()) +
                          " QT_QPA_PLATFORM=offscreen " + VESK_EXECUTABLE + " " + ShellQuote(line) +
                          " > /dev/null 2> " + ShellQuote(scratch.file("err"));
    int status = std::system(command.c_str());
    RunResult result;
    // A run that ends by a signal is mapped to 128, so it never equals an expected status of 0 or
    // 1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    result.err = ReadFile(scratch.file("err"));
    return result;
}

// before and after use the tree-line format, and after may be in any order because the test sorts
// it. By default a case expects status 0 and an empty stderr. An empty from runs the line in the
// work directory itself.
struct CopyCase {
    std::string name;
    std::string line;
    std::vector<std::string> before;
    std::vector<std::string> after;
    int status = 0;
    std::string err = {};
    std::string from = {}; // the subdirectory the line runs in
};

// gtest prints a parameter through this, so failures show only the case name and not whole trees.
void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.name;
}

class CpMvTree : public testing::TestWithParam<CopyCase> {};

TEST_P(CpMvTree, LeavesTheExpectedTree) {
    const CopyCase& c = GetParam();
    // Puts the command line into every failure message of this case.
    SCOPED_TRACE("vesk " + c.line);
    TempDir work("vesk-cpmv");
    BuildTree(work.path(), c.before);
    RunResult result = RunVesk(work.path() / c.from, c.line);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    std::string expected;
    // Sorted into the same order that DescribeTree produces, so the two texts can be compared
    // directly.
    std::vector<std::string> after = c.after;
    std::sort(after.begin(), after.end());
    for (const std::string& line : after)
        expected += line + "\n";
    // Compares the whole tree, so a file that should be gone, or one that appears where it should
    // not, fails the case.
    EXPECT_EQ(DescribeTree(work.path()), expected);
}

// A directory with a file, a hidden file, a link to a file, a link to a
// directory, a dangling link and a subdirectory.
const std::vector<std::string> kTree = {"d/",        "d/f = f",   "d/.hidden = h",
                                        "d/lf -> f", "d/ls -> s", "d/dangling -> nowhere",
                                        "d/s/",      "d/s/g = g"};

// tree is taken by value, so kTree stays unchanged. cp_tree expects kTree plus the copy under e/.
std::vector<std::string> With(std::vector<std::string> tree, std::vector<std::string> more) {
    tree.insert(tree.end(), more.begin(), more.end());
    return tree;
}

// Each row lists the tree before and after one line. Every failing row expects the tree unchanged,
// except two. cp_onto_a_hard_link and mv_onto_a_hard_link list h as a plain file, because
// DescribeTree cannot show that two names share an inode. cp_tree_onto_an_existing_subdirectory
// keeps the e/d/ it made before it failed. In mv_tree, .hidden and dangling stay behind in d,
// which is why d is not removed.
INSTANTIATE_TEST_SUITE_P(
    Cli, CpMvTree,
    testing::Values(
        // Plain copies and moves.
        CopyCase{"cp_file", "cp a b", {"a = x"}, {"a = x", "b = x"}},
        CopyCase{"cp_over_a_file", "cp a b", {"a = new", "b = old"}, {"a = new", "b = new"}},
        CopyCase{"cp_into_directory", "cp a d", {"a = x", "d/"}, {"a = x", "d/", "d/a = x"}},
        CopyCase{"cp_makes_the_target_directory",
                 "cp a b n",
                 {"a = x", "b = y"},
                 {"a = x", "b = y", "n/", "n/a = x", "n/b = y"}},
        CopyCase{"cp_wildcard_skips_hidden",
                 "cp * d",
                 {"a = x", ".h = h", "d/"},
                 {"a = x", ".h = h", "d/", "d/a = x"}},
        CopyCase{"cp_target_a_plain_file",
                 "cp a b c",
                 {"a = x", "b = y", "c = z"},
                 {"a = x", "b = y", "c = z"},
                 1,
                 "vesk: Can't create directory c\n"},
        CopyCase{"cp_no_target", "cp a", {"a = x"}, {"a = x"}, 1, "vesk: cp must have a target\n"},
        CopyCase{"mv_no_target", "mv a", {"a = x"}, {"a = x"}, 1, "vesk: mv must have a target\n"},
        CopyCase{"cp_missing_source", "cp nosuch b", {}, {}, 1, "vesk: Can't open nosuch\n"},
        CopyCase{"mv_missing_source", "mv nosuch b", {}, {}, 1, "vesk: Can't open nosuch\n"},
        // A source that names nothing is found before anything is copied.
        CopyCase{"cp_missing_source_copies_nothing",
                 "cp a nosuch b d",
                 {"a = x", "b = y", "d/"},
                 {"a = x", "b = y", "d/"},
                 1,
                 "vesk: Can't open nosuch\n"},
        CopyCase{"mv_wildcard_without_match_moves_nothing",
                 "mv *.bak a.txt b.txt",
                 {"a.txt = a", "b.txt = b"},
                 {"a.txt = a", "b.txt = b"},
                 1,
                 "vesk: Can't open *.bak\n"},
        CopyCase{"cp_wildcard_without_match_copies_nothing",
                 "cp a.txt *.bak d",
                 {"a.txt = a", "d/"},
                 {"a.txt = a", "d/"},
                 1,
                 "vesk: Can't open *.bak\n"},
        CopyCase{"mv_file", "mv a b", {"a = x"}, {"b = x"}},
        CopyCase{"mv_over_a_file", "mv a b", {"a = new", "b = old"}, {"b = new"}},
        CopyCase{"mv_into_directory",
                 "mv a b d",
                 {"a = x", "b = y", "d/"},
                 {"d/", "d/a = x", "d/b = y"}},
        // Never onto itself: nothing is emptied, nothing deleted.
        CopyCase{"cp_onto_itself_dot",
                 "cp a .",
                 {"a = x"},
                 {"a = x"},
                 1,
                 "vesk: a and ./a are the same file\n"},
        CopyCase{"cp_onto_itself_dot_slash",
                 "cp a ./a",
                 {"a = x"},
                 {"a = x"},
                 1,
                 "vesk: a and ./a are the same file\n"},
        CopyCase{"cp_onto_itself_from_a_subdirectory",
                 "cp ../a ..",
                 {"a = x", "s/"},
                 {"a = x", "s/"},
                 1,
                 "vesk: ../a and ../a are the same file\n",
                 "s"},
        CopyCase{"cp_onto_a_hard_link",
                 "cp a h",
                 {"a = x", "h == a"},
                 {"a = x", "h = x"},
                 1,
                 "vesk: a and h are the same file\n"},
        CopyCase{"cp_onto_a_link_to_it",
                 "cp a l",
                 {"a = x", "l -> a"},
                 {"a = x", "l -> a"},
                 1,
                 "vesk: a and l are the same file\n"},
        CopyCase{"cp_read_only_onto_itself",
                 "cp a .",
                 {"a [0444] = x"},
                 {"a [0444] = x"},
                 1,
                 "vesk: a and ./a are the same file\n"},
        CopyCase{"cp_never_writes_through_a_link",
                 "cp a l",
                 {"a = new", "x = old", "l -> x"},
                 {"a = new", "x = old", "l -> x"},
                 1,
                 "vesk: Can't open l\n"},
        CopyCase{"mv_onto_itself",
                 "mv a a",
                 {"a = x"},
                 {"a = x"},
                 1,
                 "vesk: a and a are the same file\n"},
        CopyCase{"mv_onto_itself_dot",
                 "mv a .",
                 {"a = x"},
                 {"a = x"},
                 1,
                 "vesk: a and ./a are the same file\n"},
        CopyCase{"mv_onto_itself_dot_slash",
                 "mv a ./a",
                 {"a = x"},
                 {"a = x"},
                 1,
                 "vesk: a and ./a are the same file\n"},
        CopyCase{"mv_onto_a_hard_link",
                 "mv a h",
                 {"a = x", "h == a"},
                 {"a = x", "h = x"},
                 1,
                 "vesk: a and h are the same file\n"},
        CopyCase{"mv_a_link_onto_its_file",
                 "mv l a",
                 {"a = x", "l -> a"},
                 {"a = x", "l -> a"},
                 1,
                 "vesk: l and a are the same file\n"},
        // Never into itself.
        CopyCase{"cp_directory_into_its_subdirectory",
                 "cp d d/sub",
                 {"d/", "d/f = f"},
                 {"d/", "d/f = f"},
                 1,
                 "vesk: Can't copy d into itself\n"},
        CopyCase{"mv_directory_into_its_subdirectory",
                 "mv d d/s",
                 {"d/", "d/f = f", "d/s/"},
                 {"d/", "d/f = f", "d/s/"},
                 1,
                 "vesk: Can't move d into itself\n"},
        CopyCase{"cp_directory_onto_itself",
                 "cp d .",
                 {"d/", "d/f = f"},
                 {"d/", "d/f = f"},
                 1,
                 "vesk: Can't copy d into itself\n"},
        CopyCase{"cp_directory_to_itself_copies_nothing",
                 "cp d d",
                 {"d/", "d/f = f"},
                 {"d/", "d/f = f"}},
        // Trees: hidden entries and dangling links stay out, links stay links,
        // a linked directory is not entered.
        CopyCase{"cp_tree", "cp d e", kTree,
                 With(kTree, {"e/", "e/d/", "e/d/f = f", "e/d/lf -> f", "e/d/ls -> s", "e/d/s/",
                              "e/d/s/g = g"})},
        CopyCase{"mv_tree",
                 "mv d e",
                 kTree,
                 {"d/", "d/.hidden = h", "d/dangling -> nowhere", "e/", "e/d/", "e/d/f = f",
                  "e/d/lf -> f", "e/d/ls -> s", "e/d/s/", "e/d/s/g = g"}},
        CopyCase{"mv_tree_removes_emptied_directories",
                 "mv d e",
                 {"d/", "d/s/", "d/s/g = g"},
                 {"e/", "e/d/", "e/d/s/", "e/d/s/g = g"}},
        CopyCase{"cp_tree_onto_an_existing_subdirectory",
                 "cp d e",
                 {"d/", "d/s/", "d/s/g = g", "e/d/s/"},
                 {"d/", "d/s/", "d/s/g = g", "e/", "e/d/", "e/d/s/"},
                 1,
                 "vesk: Can't create directory e/d/s\n"},
        CopyCase{"cp_linked_directory_stays_a_link",
                 "cp ls e",
                 {"s/", "s/g = g", "ls -> s"},
                 {"s/", "s/g = g", "ls -> s", "e/", "e/ls -> s"}},
        CopyCase{"cp_linked_directory_named_with_a_slash",
                 "cp ls/ e",
                 {"s/", "s/g = g", "ls -> s", "e/"},
                 {"s/", "s/g = g", "ls -> s", "e/", "e/ls -> s"}},
        CopyCase{"cp_link_to_a_file_copies_the_file",
                 "cp l b",
                 {"a = x", "l -> a"},
                 {"a = x", "l -> a", "b = x"}},
        CopyCase{"mv_link_moves_the_link", "mv l b", {"a = x", "l -> a"}, {"a = x", "b -> a"}},
        // Read-only files and modes.
        CopyCase{"cp_keeps_the_mode", "cp a b", {"a [0640] = x"}, {"a [0640] = x", "b [0640] = x"}},
        CopyCase{
            "cp_read_only_source", "cp a b", {"a [0444] = x"}, {"a [0444] = x", "b [0444] = x"}},
        CopyCase{"cp_read_only_destination",
                 "cp a b",
                 {"a = new", "b [0444] = old"},
                 {"a = new", "b [0444] = old"},
                 1,
                 "vesk: Can't open b\n"},
        CopyCase{"mv_read_only_destination",
                 "mv a b",
                 {"a = new", "b [0444] = old"},
                 {"a = new", "b [0444] = old"},
                 1,
                 "vesk: Can't open b\n"},
        CopyCase{"mv_read_only_source", "mv a b", {"a [0444] = x"}, {"b [0444] = x"}},
        // Neither file nor directory.
        CopyCase{"cp_fifo",
                 "cp p b",
                 {"p |"},
                 {"p |"},
                 1,
                 "vesk: Can't copy p: not a file or directory\n"},
        CopyCase{"mv_fifo",
                 "mv p b",
                 {"p |"},
                 {"p |"},
                 1,
                 "vesk: Can't move p: not a file or directory\n"}),
                         RowName());

// A mounted file system of its own, unmounted when the object goes (mounting
// needs the right to; tests that need one are skipped without it).
class Mount {
  public:
    // Creates the mount point first, then mounts a tmpfs of the given size, such as "1m", with its
    // error text silenced. Without the right to mount, the command fails, m_mounted stays false
    // and the empty directory remains.
    Mount(const fs::path& where, const std::string& size) : m_where(where) {
        fs::create_directories(where);
        std::string command = "mount -t tmpfs -o size=" + size + " tmpfs " +
                              ShellQuote(where.string()) + " 2>/dev/null";
        m_mounted = std::system(command.c_str()) == 0;
    }
    // Unmounts only what this object mounted; the exit status of umount is ignored.
    ~Mount() {
        if (m_mounted) [[maybe_unused]]
            int status = std::system(("umount " + ShellQuote(m_where.string())).c_str());
    }
    // Not copyable, so the mount is unmounted at most once.
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool Mounted() const { return m_mounted; }

  private:
    fs::path m_where;
    bool m_mounted = false;
};

// A fixed seed makes the bytes the same on every run. Unsigned arithmetic wraps by definition, and
// each byte is the low eight bits of state >> 16.
std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// A full disk: the copy is removed again and the source keeps every byte
// (mv deletes nothing). On a 1 MiB file system when one can be mounted; else
// cp alone (mv would only rename) under a 1 MiB file size limit.
TEST(CpMvFullDisk, LeavesNoPartialFileAndTheSourceWhole) {
    // 3 << 20 is 3 MiB, three times the 1 MiB file system, so the copy cannot fit.
    const std::string big = RandomBytes(3 << 20);
    // Each utility gets a fresh work directory and a fresh source file.
    for (const char* utility : {"cp", "mv"}) {
        SCOPED_TRACE(utility);
        TempDir work("vesk-cpmv-full");
        WriteFile(work.file("big"), big);
        fs::path full = work.path() / "full";
        RunResult result;
        {
            Mount mount(full, "1m");
            if (mount.Mounted()) {
                result = RunVesk(work.path(), std::string(utility) + " big full");
                EXPECT_EQ(result.err, "vesk: Disk full\n");
                // An empty mount point shows that the part already written was removed again.
                EXPECT_TRUE(fs::is_empty(full));
            } else {
                // continue leaves the scope, destroying the Mount that never mounted, and skips
                // the checks that follow.
                if (std::string(utility) == "mv")
                    continue;
                fs::create_directories(full);
                // The limit is set in the shell that starts vesk, so only vesk is bound by it. A
                // write past it fails with EFBIG, whose text is "File too large".
                result =
                    RunVesk(work.path(), std::string(utility) + " big full", "ulimit -f 1024 && ");
                EXPECT_EQ(result.err, "vesk: Can't write full/big: File too large\n");
                EXPECT_FALSE(fs::exists(full / "big"));
            }
        }
        // Both branches must end with status 1.
        EXPECT_EQ(result.status, 1);
        // The source must still hold all of its bytes after the failed run.
        EXPECT_EQ(ReadFile(work.file("big")), big);
    }
}

// Across file systems mv copies: bytes, mode and time arrive, the source goes.
TEST(CpMvAcrossFileSystems, MoveKeepsBytesModeAndTime) {
    TempDir work("vesk-cpmv-across");
    Mount mount(work.path() / "other", "16m");
    if (!mount.Mounted())
        GTEST_SKIP() << "no second file system can be mounted here";
    // (2 << 20) + 17 is 2 MiB plus 17 bytes, well inside the 16 MiB mount.
    const std::string bytes = RandomBytes((2 << 20) + 17);
    WriteFile(work.file("big"), bytes);
    // 0640 differs from the default 0644, so a mode that was not carried over would show.
    fs::permissions(work.path() / "big", static_cast<fs::perms>(0640));
    // Moves the time back 400 days and adds a fraction of a second, so the exact comparison below
    // also checks that sub-second precision arrives.
    auto time = fs::last_write_time(work.path() / "big") - std::chrono::hours(24 * 400) +
                std::chrono::nanoseconds(123456789);
    fs::last_write_time(work.path() / "big", time);
    // A directory holding a file and a link to it, to see that a whole tree crosses file systems.
    fs::create_directories(work.path() / "t");
    WriteFile(work.file("t/x"), "x");
    fs::create_symlink("x", work.path() / "t/y");

    RunResult result = RunVesk(work.path(), "mv big t other");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists(work.path() / "big"));
    // t being gone shows the source tree was removed after it was copied.
    EXPECT_FALSE(fs::exists(work.path() / "t"));
    EXPECT_EQ(ReadFile(work.file("other/big")), bytes);
    EXPECT_EQ(Mode(fs::status(work.path() / "other/big").permissions()), "0640");
    EXPECT_EQ(fs::last_write_time(work.path() / "other/big"), time);
    // y must arrive as a link with the text "x", not as a copy of x.
    EXPECT_EQ(DescribeTree(work.path() / "other/t"), "x = x\ny -> x\n");
}

} // namespace
