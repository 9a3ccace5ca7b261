/*
 * Checks the DOS drive table kept in the Drives section of vesk.ini. C is the host root unless
 * mapped, each letter maps to a host directory, the current drive follows the host current
 * directory, and each drive keeps its own current directory. DosResolveName and DosDirectoryPath
 * turn typed names with drive letters and either separator into host paths, and a failed change
 * leaves everything as it was. The Drives fixture maps D to a temporary subtree and clears the
 * whole section when it ends.
 */
#include "platform/host/dos_drives.h"
#include "platform/host/profile.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A tree with a directory mapped as drive D; the current directory and the
// drive table are put back afterwards.
class Drives : public testing::Test {
  protected:
    // m_stay holds the starting directory so the tests' own changes are undone. m_root is
    // canonical because mapped roots are compared in resolved form.
    Drives() : m_stay(fs::current_path()) {
        fs::create_directories(m_dir.path() / "d" / "x" / "y");
        fs::create_directories(m_dir.path() / "c-side");
        fs::create_directories(m_dir.path() / "dd");
        m_root = fs::canonical(m_dir.path()).string();
        MapDrive("D", m_root + "/d");
    }
    // A null key removes the whole Drives section, dropping D and any E or F a test added.
    ~Drives() override { WritePrivateProfileString("Drives", nullptr, nullptr, "vesk.ini"); }

    // ASSERT_TRUE here returns from this helper only, not from its caller.
    static void MapDrive(const char* letter, const std::string& directory) {
        ASSERT_TRUE(WritePrivateProfileString("Drives", letter, directory.c_str(), "vesk.ini"));
    }

    TempDir m_dir;
    ChangeDir m_stay;
    std::string m_root;
};

// There is no fixture, so nothing is mapped: C stands alone, letters are accepted in either case,
// and every call for unmapped Q fails.
TEST(DriveTable, CIsTheHostRootUnlessMapped) {
    EXPECT_EQ(DosDriveLetters(), "C");
    EXPECT_EQ(DosDriveRoot('c'), "/");
    EXPECT_EQ(DosGetDrive(), 'C');
    EXPECT_FALSE(DosDriveRoot('Q').has_value());
    EXPECT_FALSE(DosSetDrive('Q'));
    EXPECT_FALSE(DosResolveName("q:file").has_value());
    EXPECT_FALSE(DosGetDriveDirectory('q').has_value());
}

// m_root/d/x and m_root/d fall under D's root. m_root/dd only shares characters with it, so C's
// root, /, is the longest match.
TEST_F(Drives, CurrentDriveIsTheLongestPrefixByWholeComponents) {
    EXPECT_EQ(DosDriveLetters(), "CD");
    fs::current_path(m_root + "/d/x");
    EXPECT_EQ(DosGetDrive(), 'D');
    fs::current_path(m_root + "/d");
    EXPECT_EQ(DosGetDrive(), 'D');
    fs::current_path(m_root + "/dd"); // shares characters, not a component
    EXPECT_EQ(DosGetDrive(), 'C');
}

TEST_F(Drives, MappedDirectoryIsNormalized) {
    fs::create_directory_symlink(m_root + "/d", m_root + "/link");
    // A symlink with a trailing slash reads back as the resolved directory; a relative mapping
    // gives no root at all.
    MapDrive("E", m_root + "/link/");
    EXPECT_EQ(DosDriveRoot('e'), m_root + "/d");
    MapDrive("F", "relative/dir");
    EXPECT_FALSE(DosDriveRoot('F').has_value());
}

TEST_F(Drives, ResolvesTypedNames) {
    fs::current_path(m_root + "/c-side");
    EXPECT_EQ(DosResolveName("d:/x\\y"), m_root + "/d/x/y");
    EXPECT_EQ(DosResolveName("D:\\"), m_root + "/d");
    EXPECT_EQ(DosResolveName("d:x"), m_root + "/d/x"); // from D's current directory, its root
    EXPECT_EQ(DosResolveName("d:"), m_root + "/d");
    EXPECT_EQ(DosResolveName("c:/etc"), "/etc");
    // Without a drive the name stays relative; only the backslashes become slashes.
    EXPECT_EQ(DosResolveName("sub\\file.txt"), "sub/file.txt");
    EXPECT_EQ(DosResolveName("/abs/path"), "/abs/path");
}

TEST_F(Drives, EachDriveRemembersItsCurrentDirectory) {
    fs::current_path(m_root + "/c-side");
    ASSERT_TRUE(DosChangeDirectory("d:\\x"));
    EXPECT_EQ(DosGetDrive(), 'D');
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/d/x");

    ASSERT_TRUE(DosSetDrive('c'));
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/c-side");
    EXPECT_EQ(DosGetDriveDirectory('D'), m_root + "/d/x");
    // y is found from D's remembered m_root/d/x, not from D's root.
    EXPECT_EQ(DosResolveName("d:y"), m_root + "/d/x/y");

    ASSERT_TRUE(DosChangeDirectory("d:")); // a drive alone only switches drives
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/d/x");
    // Drive 0 stands for the current drive, which is D since the change above.
    EXPECT_EQ(DosGetDriveDirectory(0), m_root + "/d/x");
    EXPECT_EQ(DosGetDriveDirectory('C'), m_root + "/c-side");
}

TEST_F(Drives, FailedChangeLeavesEverythingAsItWas) {
    fs::current_path(m_root + "/c-side");
    EXPECT_FALSE(DosChangeDirectory("nosuch"));
    EXPECT_FALSE(DosChangeDirectory("q:\\x"));
    EXPECT_FALSE(DosChangeDirectory(""));
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/c-side");
}

TEST_F(Drives, SetDriveFallsBackToTheRootWhenTheRememberedDirectoryHasGone) {
    fs::current_path(m_root + "/c-side");
    ASSERT_TRUE(DosChangeDirectory("d:/x/y"));
    ASSERT_TRUE(DosSetDrive('C'));
    fs::remove(m_root + "/d/x/y");
    // This still succeeds although y is gone, and lands on D's root.
    ASSERT_TRUE(DosSetDrive('D'));
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/d");
}

TEST_F(Drives, DirectoryPathIsWhatAChangeWouldGiveWithoutChanging) {
    fs::current_path(m_root + "/c-side");
    // From c-side, ../d/x/.. resolves to m_root/d. A file or a missing name gives nothing.
    EXPECT_EQ(DosDirectoryPath("../d/x/.."), m_root + "/d");
    EXPECT_EQ(DosDirectoryPath("d:\\x"), m_root + "/d/x");
    WriteFile(m_root + "/c-side/file", "");
    EXPECT_FALSE(DosDirectoryPath("file").has_value());
    EXPECT_FALSE(DosDirectoryPath("nosuch").has_value());
    EXPECT_EQ(DosGetCurrentDirectory(), m_root + "/c-side");
}

TEST_F(Drives, LongPathsWork) {
    std::string path = m_root;
    // Each pass adds 29 characters, so 11 passes add 319, past the 300 asked for.
    while (path.size() < m_root.size() + 300)
        path += "/a-rather-long-directory-name";
    fs::create_directories(path);
    ASSERT_TRUE(DosChangeDirectory(path));
    EXPECT_EQ(DosGetCurrentDirectory(), path);
    EXPECT_EQ(DosDirectoryPath("."), path);
}

} // namespace
