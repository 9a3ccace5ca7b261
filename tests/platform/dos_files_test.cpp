/*
 * Checks the host file calls behind the DOS layer: making and removing directories, deleting links
 * as themselves, and mapping host state onto DOS attribute bits. It also covers writing a whole
 * file in place of the old one or not at all, file dates in DOS packed words, disk space by drive
 * letter, and opening typed names. Files gives each test a fresh temporary directory.
 * TemporaryFiles also points TMPDIR at one for GetTempFileName and restores the old value
 * afterwards.
 */
#include "platform/host/dos_clock.h"
#include "platform/host/dos_files.h"
#include "platform/host/dos_find.h"
#include "platform/host/profile.h"
#include "support/test_env.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
  protected:
    TempDir m_dir;
};

TEST_F(Files, MakeAndRemoveDirectories) {
    std::string sub = m_dir.file("sub");
    ASSERT_TRUE(DosMakeDirectory(sub));
    EXPECT_FALSE(DosMakeDirectory(sub)); // exists already
    WriteFile(sub + "/f", "");
    EXPECT_FALSE(DosRemoveDirectory(sub)); // not empty
    // A backslash separator is accepted too.
    ASSERT_TRUE(DosDeleteFile(sub + "\\f"));
    EXPECT_TRUE(DosRemoveDirectory(sub));
    EXPECT_FALSE(fs::exists(sub));
}

TEST_F(Files, LinksAreRemovedThemselvesNeverWhatTheyPointTo) {
    fs::create_directory(m_dir.path() / "real");
    WriteFile(m_dir.file("real/keep"), "x");
    fs::create_directory_symlink("real", m_dir.path() / "link");
    EXPECT_TRUE(DosIsLink(m_dir.file("link")));
    EXPECT_FALSE(DosIsLink(m_dir.file("real")));
    // Removing the link as a directory fails. Deleting it as a file removes the link alone, and
    // keep survives.
    EXPECT_FALSE(DosRemoveDirectory(m_dir.file("link")));
    EXPECT_FALSE(DosDeleteFile(m_dir.file("real"))); // a directory is no file
    EXPECT_TRUE(DosDeleteFile(m_dir.file("link")));
    EXPECT_FALSE(fs::exists(m_dir.path() / "link"));
    EXPECT_EQ(ReadFile(m_dir.file("real/keep")), "x");
}

TEST_F(Files, AttributesOfNames) {
    WriteFile(m_dir.file("f"), "");
    WriteFile(m_dir.file(".hidden"), "");
    fs::create_symlink("nowhere", m_dir.path() / "dangling");
    unsigned attributes = 0;
    ASSERT_TRUE(DosGetFileAttributes(m_dir.file("f"), attributes));
    // A plain file reports only FA_ARCH. A leading dot adds FA_HIDDEN, a directory has FA_DIREC
    // alone, and a dangling link has FA_SYSTEM.
    EXPECT_EQ(attributes, FA_ARCH);
    ASSERT_TRUE(DosGetFileAttributes(m_dir.file(".hidden"), attributes));
    EXPECT_EQ(attributes, FA_ARCH | FA_HIDDEN);
    ASSERT_TRUE(DosGetFileAttributes(m_dir.path().string(), attributes));
    EXPECT_EQ(attributes, FA_DIREC);
    ASSERT_TRUE(DosGetFileAttributes(m_dir.file("dangling"), attributes));
    EXPECT_EQ(attributes, FA_SYSTEM);
    EXPECT_FALSE(DosGetFileAttributes(m_dir.file("nosuch"), attributes));
}

TEST_F(Files, ReadOnlyIsTheOwnersWritePermission) {
    std::string file = m_dir.file("f");
    WriteFile(file, "");
    // Group and others get write permission first, so the check below shows that FA_RDONLY clears
    // all three write bits, not just the owner's.
    fs::permissions(file, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
    ASSERT_TRUE(DosSetFileAttributes(file, FA_RDONLY | FA_ARCH));
    EXPECT_EQ(fs::status(file).permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    unsigned attributes = 0;
    ASSERT_TRUE(DosGetFileAttributes(file, attributes));
    EXPECT_EQ(attributes, FA_RDONLY | FA_ARCH);

    // Clearing the attributes gives back the owner's write bit, and FA_ARCH still reads back even
    // though 0 was set.
    ASSERT_TRUE(DosSetFileAttributes(file, 0));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    ASSERT_TRUE(DosGetFileAttributes(file, attributes));
    EXPECT_EQ(attributes, FA_ARCH);
    EXPECT_FALSE(DosSetFileAttributes(m_dir.file("nosuch"), 0));
}

// A file is written whole or not at all: a new one appears complete, a
// replaced one keeps its mode (and its link) and every byte until the new
// text is whole, and a failed write leaves nothing behind.
TEST_F(Files, AWholeFileIsWrittenOrNothing) {
    std::string fresh = m_dir.file("fresh.txt");
    ASSERT_TRUE(DosWriteWholeFile(fresh, "one\ntwo\n"));
    EXPECT_EQ(ReadFile(fresh), "one\ntwo\n");

    std::string kept = m_dir.file("kept.txt");
    WriteFile(kept, "old\n");
    std::filesystem::permissions(kept, std::filesystem::perms(0640));
    std::filesystem::create_symlink(kept, m_dir.file("link"));
    // Writing through the link replaces the target's text, while the link and mode 0640 stay.
    ASSERT_TRUE(DosWriteWholeFile(m_dir.file("link"), "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.file("link")));
    EXPECT_EQ(ReadFile(kept), "new\n");
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0640));

    EXPECT_FALSE(DosWriteWholeFile(m_dir.file("nosuch/x.txt"), "x"));
    // A full disk: the child process may write 4 KiB at the most.
    pid_t child = fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with EFBIG instead of ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool written = DosWriteWholeFile(kept, std::string(100000, 'x'));
        // The child exits 0 only when the write failed with EFBIG, 1 if the write claimed success,
        // and 2 for any other failure.
        _exit(written ? 1 : errno == EFBIG ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The failed write left kept whole and put no partial file in the directory.
    EXPECT_EQ(ReadFile(kept), "new\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh.txt", "kept.txt", "link"}));
}

TEST_F(Files, DateAndTimeRoundTripWithEvenSeconds) {
    std::string file = m_dir.file("f");
    WriteFile(file, "");
    // The date is 29 February 2024 at 14:05:00. DOS time holds seconds in two-second steps, so
    // only even seconds survive the round trip.
    WORD date = PackDosDate({2024, 2, 29, 0});
    WORD time = PackDosTime({14, 5, 0, 0});
    ASSERT_TRUE(DosSetFileDateTime(file, date, time));
    WORD readDate = 0;
    WORD readTime = 0;
    ASSERT_TRUE(DosGetFileDateTime(file, readDate, readTime));
    EXPECT_EQ(readDate, date);
    EXPECT_EQ(readTime, time);
    EXPECT_FALSE(DosGetFileDateTime(m_dir.file("nosuch"), readDate, readTime));
    EXPECT_FALSE(DosSetFileDateTime(m_dir.file("nosuch"), date, time));
}

TEST_F(Files, DiskSpaceOfADrive) {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    ASSERT_TRUE(DosGetDiskSpace('C', freeBytes, totalBytes));
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    // Drive 0 is the current drive; unmapped Q fails.
    ASSERT_TRUE(DosGetDiskSpace(0, freeBytes, totalBytes));
    EXPECT_FALSE(DosGetDiskSpace('Q', freeBytes, totalBytes));
}

TEST_F(Files, OpenFileTakesTypedNames) {
    fs::create_directory(m_dir.path() / "sub");
    WriteFile(m_dir.file("sub/f.txt"), "line\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Drives", "Q", m_dir.path().c_str(), "vesk.ini"));
    FilePtr file = DosOpenFile("q:\\sub\\f.txt", "r");
    // Q is unmapped right after the open, before any assertion can return, so the mapping never
    // outlives the test.
    WritePrivateProfileString("Drives", nullptr, nullptr, "vesk.ini");
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file.get()), 6u); // CR kept
    EXPECT_EQ(DosOpenFile("q:\\sub\\f.txt", "r"), nullptr);          // the drive has gone
}

// The temporary directory is set for the object's life.
class TemporaryFiles : public testing::Test {
  protected:
    TemporaryFiles() {
        // m_dir already exists here, since members are built before the body runs.
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    ~TemporaryFiles() override {
        // An empty old value is treated as unset and removed.
        if (m_old.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_old.c_str(), 1);
    }

    TempDir m_dir{"vesk-tmpdir"};
    std::string m_old;
};

TEST_F(TemporaryFiles, CreatesANewPrivateFileCarryingTheMarker) {
    std::string first;
    std::string second;
    ASSERT_NE(GetTempFileName(0, "CMD", 0, first), 0u);
    ASSERT_NE(GetTempFileName(0, "CMD", 0, second), 0u);
    EXPECT_NE(first, second);
    // Both names lie in TMPDIR and start with ~ and the prefix. Both are empty files that only the
    // owner can read and write.
    EXPECT_EQ(fs::path(first).parent_path(), m_dir.path());
    EXPECT_EQ(fs::path(first).filename().string().rfind("~CMD", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::string clip;
    ASSERT_NE(GetTempFileName(0, "CLPBOARD", 0, clip), 0u);
    EXPECT_EQ(fs::path(clip).filename().string().rfind("~CLP", 0), 0u);
}

TEST_F(TemporaryFiles, GivenNumberIsUsedOnceAndNeverThroughALink) {
    std::string name;
    ASSERT_EQ(GetTempFileName(0, "CMD", 0x1234, name), 0x1234u);
    // A given number is written in hex, 0x1234 giving ~CMD1234.tmp, and is returned as the result.
    EXPECT_EQ(fs::path(name).filename(), "~CMD1234.tmp");
    EXPECT_EQ(GetTempFileName(0, "CMD", 0x1234, name), 0u); // exists already
    EXPECT_TRUE(name.empty());

    std::string target = m_dir.file("target");
    // ~CMD99.tmp, the name for 0x99, already exists as a link to a missing file. The call fails
    // rather than create the target through it.
    fs::create_symlink(target, m_dir.path() / "~CMD99.tmp");
    EXPECT_EQ(GetTempFileName(0, "CMD", 0x99, name), 0u);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(TemporaryFiles, RelativeTemporaryDirectoryIsNotUsed) {
    setenv("TMPDIR", "relative", 1);
    std::string name;
    ASSERT_NE(GetTempFileName(0, "CMD", 0, name), 0u);
    // A relative TMPDIR is ignored in favour of /tmp, so the file lands outside m_dir and is
    // removed here; the destructor restores TMPDIR.
    EXPECT_EQ(fs::path(name).parent_path(), "/tmp");
    fs::remove(name);
}

} // namespace
