/*
 * Tests the path helpers that turn names into absolute paths, test for directories and place
 * program files. Each fixture makes a temporary tree with Work/Sub and drive/inner, then enters
 * Work, so relative names resolve from Work. Backslashes are accepted as separators. Drive letters
 * map through the "Drives" profile section. Expected paths are built from the canonical root.
 */
#include "command/path_helpers.h"
#include "platform/host/profile.h"
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

class PathHelpers : public testing::Test {
  protected:
    // m_root is canonical, with symlinks resolved, so that it compares equal with the helpers'
    // results.
    PathHelpers() : m_root(fs::canonical(m_dir.path()).string()), m_enter(m_dir.path() / "Work") {}

    static std::string Full(const std::string& name) {
        std::string result;
        const char* full = FullPath(name, result);
        return full != nullptr ? full : "<none>";
    }
    static std::string DirectoryFull(const std::string& name) {
        std::string result;
        return DirectoryFullPath(name, result);
    }

    TempDir m_dir;
    std::string m_root;
    // This is declared before m_enter. Members are built in declaration order, so both trees exist
    // before Work is entered.
    bool m_made = fs::create_directories(m_dir.path() / "Work" / "Sub") &&
                  fs::create_directories(m_dir.path() / "drive" / "inner");
    ChangeDir m_enter;
};

// A trailing backslash is dropped. A missing last name still resolves if its parent exists. A
// missing parent, a file used as a parent, or an empty name gives none. "link/inner/../x" gives
// drive/x, because ".." applies after the link is followed.
TEST_F(PathHelpers, FullPathCases) {
    WriteFile(m_root + "/Work/Sub/Exists.TXT", "");
    fs::create_directory_symlink(m_root + "/drive", m_root + "/Work/link");
    std::string work = m_root + "/Work";
    struct Case {
        const char* name;
        std::string full;
    } cases[] = {
        {"..", m_root},
        {".", work},
        {"Sub", work + "/Sub"},
        {"Sub\\", work + "/Sub"},
        {"Sub\\x.txt", work + "/Sub/x.txt"}, // need not exist
        {"Sub/Exists.TXT", work + "/Sub/Exists.TXT"},
        {"new.txt", work + "/new.txt"},
        {"nosuch\\x", "<none>"},
        {"Sub/Exists.TXT/x", "<none>"},
        {"", "<none>"},
        {"/", "/"},
        {"\\", "/"},
        {"/nosuch-vesk-name", "/nosuch-vesk-name"},
        {"link", m_root + "/drive"},
        {"link/inner/../x", m_root + "/drive/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Full(c.name), c.full) << c.name;
    // FullPath must leave the current directory unchanged.
    EXPECT_EQ(fs::current_path(), fs::path(work));
}

TEST_F(PathHelpers, DrivesInFullPaths) {
    ASSERT_TRUE(WritePrivateProfileString("Drives", "D", (m_root + "/drive").c_str(), "vesk.ini"));
    std::string drive = m_root + "/drive";
    EXPECT_EQ(Full("d:"), drive); // the drive's current directory: its root until visited
    EXPECT_EQ(Full("d:\\inner"), drive + "/inner");
    EXPECT_EQ(Full("d:x"), drive + "/x");
    EXPECT_EQ(Full("d:/x"), drive + "/x");
    // No "Q" entry exists, so the name does not resolve.
    EXPECT_EQ(Full("q:x"), "<none>");
    EXPECT_EQ(DirectoryFull("d:"), drive); // here "d:" stands for the root
    // A null key and value remove the section, so later tests see no drive mapping.
    WritePrivateProfileString("Drives", nullptr, nullptr, "vesk.ini");
}

TEST_F(PathHelpers, DirectoryFullPathOfNamesThatCannotBeEntered) {
    EXPECT_EQ(DirectoryFull("Sub/"), m_root + "/Work/Sub");
    EXPECT_EQ(DirectoryFull("."), m_root + "/Work");
    // A missing directory keeps its own form, so nothing else gets listed.
    EXPECT_EQ(DirectoryFull("nosuch/Sub"), m_root + "/Work/nosuch/Sub");
    EXPECT_EQ(DirectoryFull("/nosuch-vesk-name"), "/nosuch-vesk-name");
}

TEST_F(PathHelpers, IsDirectory) {
    WriteFile(m_root + "/Work/file", "");
    EXPECT_TRUE(IsDirectory("\\"));
    EXPECT_TRUE(IsDirectory("Sub"));
    EXPECT_TRUE(IsDirectory("Sub/"));
    EXPECT_TRUE(IsDirectory(".."));
    EXPECT_FALSE(IsDirectory("file"));
    EXPECT_FALSE(IsDirectory("nosuch"));
    EXPECT_FALSE(IsDirectory(""));
}

TEST_F(PathHelpers, LongPaths) {
    std::string deep = m_root + "/Work";
    std::string relative = ".";
    // Each level adds 24 characters. Starting from "/Work", 13 levels reach 317 characters past
    // the root, over the 300 needed.
    while (deep.size() < m_root.size() + 300) {
        deep += "/another-directory-level";
        relative += "/another-directory-level";
    }
    fs::create_directories(deep);
    EXPECT_EQ(Full(relative + "/file.txt"), deep + "/file.txt");
    EXPECT_TRUE(IsDirectory(relative));
}

// The settings files resolve under $VESK_HOME. The help file resolves beside the running
// executable, which is found through /proc/self/exe.
TEST(ProgramFiles, SettingsInTheSettingsDirectoryHelpBesideTheProgram) {
    std::string home = std::getenv("VESK_HOME");
    EXPECT_EQ(ProgramFilePath("vesk.ini"), home + "/vesk.ini");
    EXPECT_EQ(ProgramFilePath("vesk.hst"), home + "/vesk.hst");
    std::string program = fs::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(ProgramFilePath("vesk.hlp"), program + "/vesk.hlp");
}

} // namespace
