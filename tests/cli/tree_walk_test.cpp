// The tree walks of rm -r, du, ls -r and find: a directory du and ls cannot
// read is reported and fails the stage while the walk goes on (find's is in
// find_test.cpp); and trees far deeper
// than any path the host takes whole are walked with a stack of their own, a
// few open directories and memory that grows by little more than a name per
// level.
#include "cli/cli_harness.h"
#include "support/row_names.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A readable directory beside one that can be entered and written but not
// read (the run is not root's, or root could read it all the same; a
// directory its owner may not write is read-only, and find passes over it).
CliCase Unreadable(CliCase c) {
    c.files = {{"ok/f", std::string(2500, 'x')}, {"locked/g", "hidden from the walk"}};
    c.modes = {{"locked", 0300}};
    c.unprivileged = true;
    c.expectedStatus = 1;
    return c;
}

class UnreadableDirectoryTable : public testing::TestWithParam<CliCase> {};

TEST_P(UnreadableDirectoryTable, IsReportedAndTheWalkGoesOn) {
    RunCliCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UnreadableDirectoryTable,
    testing::Values(Unreadable({.name = "du",
                                .line = "du",
                                .expectedOut = "0\t./locked\n2\t./ok\n2\t.\n",
                                .expectedErr = "vesk: Can't read ./locked\n"}),
                    Unreadable({.name = "ls_r",
                                .line = "ls -lr",
                                .expectedErr = "vesk: Can't read ./locked\n",
                                .expectedOutPattern = "d---\t0\t[^\n]*\tlocked\n"
                                                      "d---\t2500\t[^\n]*\tok\n"}),
                    Unreadable({.name = "ls_of_the_directory",
                                .line = "ls locked ok",
                                .expectedOut = "f\n",
                                .expectedErr = "vesk: Can't read locked\n"})),
    RowName());

constexpr int kDepth = 50000;
constexpr unsigned kLeafBytes = 2500;

// A chain of kDepth directories named "d" below root/deep, with a file "leaf"
// of kLeafBytes at its bottom. Made relative to open directories: its paths
// are far longer than the host takes.
void MakeDeepTree(const std::filesystem::path& root) {
    int directory = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    const char* name = "deep";
    for (int level = 0; level <= kDepth; ++level) {
        ASSERT_EQ(mkdirat(directory, name, 0755), 0) << "level " << level;
        int below = openat(directory, name, O_RDONLY | O_DIRECTORY);
        close(directory);
        ASSERT_GE(below, 0);
        directory = below;
        name = "d";
    }
    int leaf = openat(directory, "leaf", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(leaf, 0);
    std::string bytes(kLeafBytes, 'x');
    ASSERT_EQ(write(leaf, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(leaf);
    close(directory);
}

// A directory on a file system in memory when there is one (such a tree takes
// seconds to make and remove on a disk), else in the temporary directory.
class DeepTree : public testing::Test {
  protected:
    void SetUp() override {
        const char* fast = "/dev/shm";
        m_root = access(fast, W_OK) == 0 ? std::filesystem::path(fast) / m_name.path().filename()
                                          : m_name.path() / "tree";
        std::filesystem::create_directory(m_root);
        MakeDeepTree(m_root);
    }

    void TearDown() override {
        // Removed with the walk under test gone wrong too: rm -rf knows deep trees.
        std::string remove = "rm -rf '" + m_root.string() + "'";
        ASSERT_EQ(std::system(remove.c_str()), 0);
    }

    // Runs a line in the tree's parent with at most 1 GiB of address space
    // (none under the address sanitizer, which needs far more); answers its
    // exit status and puts its standard output in out.
    int Run(const std::string& line, std::string& out) {
        std::string limit;
#ifndef __SANITIZE_ADDRESS__
        limit = "ulimit -v 1048576; ";
#endif
        std::string command = "cd '" + m_root.string() + "' && (" + limit + "QT_QPA_PLATFORM=offscreen " +
                              VESK_EXECUTABLE + " '" + line + "') > '" + m_name.file("out") +
                              "' 2> '" + m_name.file("err") + "'";
        int status = std::system(command.c_str());
        out = ReadFile(m_name.file("out"));
        EXPECT_EQ(ReadFile(m_name.file("err")), "") << line;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir m_name{"vesk-deep"};
    std::filesystem::path m_root;
};

std::string DeepPath() {
    std::string path = "deep";
    for (int level = 0; level < kDepth; ++level)
        path += "/d";
    return path;
}

TEST_F(DeepTree, RmRemovesItWhole) {
    std::string out;
    EXPECT_EQ(Run("rm -r deep", out), 0);
    EXPECT_FALSE(std::filesystem::exists(m_root / "deep"));
}

TEST_F(DeepTree, DuAddsItUp) {
    std::string out;
    EXPECT_EQ(Run("du deep", out), 0);
    EXPECT_EQ(out, "2\t./d\n2\t.\n");
}

TEST_F(DeepTree, LsShowsItsTotal) {
    std::string out;
    EXPECT_EQ(Run("ls -lr", out), 0);
    EXPECT_EQ(out.substr(0, 10), "d---\t2500\t");
    EXPECT_EQ(out.substr(out.size() - 5), "deep\n");
}

TEST_F(DeepTree, FindReachesItsBottom) {
    std::string out;
    EXPECT_EQ(Run("find deep", out), 0);
    EXPECT_EQ(out, m_root.string() + "/" + DeepPath() + "/leaf\n");
}

} // namespace
