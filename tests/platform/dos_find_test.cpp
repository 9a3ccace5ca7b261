/*
 * Checks DosFind, which searches a directory for names matching a wildcard pattern and an
 * attribute mask. First starts a search, Next moves on until it returns false, and Rewind replays
 * the same reading. Record gives the current entry's name, size, attributes, link flag and DOS
 * date and time words. The Find fixture fills a directory with plain, dotted and read-only files,
 * directories, and links to a file, to a directory, to nothing and to themselves. The DosClock
 * tests check the packed date and time helpers.
 */
#include "platform/host/dos_clock.h"
#include "platform/host/dos_files.h"
#include "platform/host/dos_find.h"
#include "support/test_env.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns names in the order DosFind yields them, and is empty when First finds nothing.
std::vector<std::string> Names(std::string_view name, unsigned attributes) {
    std::vector<std::string> names;
    DosFind find;
    for (bool found = find.First(name, attributes); found; found = find.Next())
        names.push_back(find.Record().Name());
    return names;
}

// Used for comparisons where the enumeration order does not matter.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class Find : public testing::Test {
  protected:
    Find() {
        WriteFile(m_dir.file("plain.txt"), "12345");
        WriteFile(m_dir.file("Main.C"), "");
        WriteFile(m_dir.file(".profile"), "");
        WriteFile(m_dir.file("locked"), "");
        // Removing every write bit makes locked read-only.
        fs::permissions(m_dir.file("locked"),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        fs::create_directory(m_dir.path() / "dir");
        fs::create_directory(m_dir.path() / ".git");
        fs::create_symlink("plain.txt", m_dir.path() / "to-file");
        fs::create_directory_symlink("dir", m_dir.path() / "to-dir");
        fs::create_symlink("nowhere", m_dir.path() / "dangling");
        // loop points at itself, so following it never ends in a file.
        fs::create_symlink("loop", m_dir.path() / "loop");
    }

    // Every entry's attribute byte and link flag, asking for everything.
    std::map<std::string, std::pair<unsigned, bool>> Everything() {
        std::map<std::string, std::pair<unsigned, bool>> entries;
        DosFind find;
        // The mask asks for hidden, system and directory entries, so every name is returned, . and
        // .. included.
        for (bool found = find.First(m_dir.file("*.*"), FA_HIDDEN | FA_SYSTEM | FA_DIREC); found;
             found = find.Next())
            entries[find.Record().Name()] = {find.Record().Attributes(), find.Record().IsLink()};
        return entries;
    }

    TempDir m_dir;
};

TEST_F(Find, AttributesFollowTheHostMapping) {
    auto entries = Everything();
    using Entry = std::pair<unsigned, bool>;
    // Links take the attributes of what they point to, plus the link flag; dangling and looping
    // links are FA_SYSTEM. The entries . and .. stay unhidden despite the leading dot, while .git
    // is hidden.
    EXPECT_EQ(entries["plain.txt"], Entry(FA_ARCH, false));
    EXPECT_EQ(entries[".profile"], Entry(FA_ARCH | FA_HIDDEN, false));
    EXPECT_EQ(entries["locked"], Entry(FA_ARCH | FA_RDONLY, false));
    EXPECT_EQ(entries["dir"], Entry(FA_DIREC, false));
    EXPECT_EQ(entries[".git"], Entry(FA_DIREC | FA_HIDDEN, false));
    EXPECT_EQ(entries["to-file"], Entry(FA_ARCH, true));
    EXPECT_EQ(entries["to-dir"], Entry(FA_DIREC, true));
    EXPECT_EQ(entries["dangling"], Entry(FA_SYSTEM, true));
    EXPECT_EQ(entries["loop"], Entry(FA_SYSTEM, true));
    EXPECT_EQ(entries["."], Entry(FA_DIREC, false));
    EXPECT_EQ(entries[".."], Entry(FA_DIREC, false));
}

TEST_F(Find, MaskAddsHiddenSystemAndDirectoryEntriesToThePlainFiles) {
    // Mask 0 gives plain files and the link to one: no dotted names, no directories and no
    // FA_SYSTEM links.
    EXPECT_EQ(Sorted(Names(m_dir.file("*.*"), 0)),
              (std::vector<std::string>{"Main.C", "locked", "plain.txt", "to-file"}));
    EXPECT_EQ(Sorted(Names(m_dir.file("*.*"), FA_HIDDEN)),
              (std::vector<std::string>{".profile", "Main.C", "locked", "plain.txt", "to-file"}));
    // FA_DIREC adds unhidden directories and links to them, but not .git.
    std::vector<std::string> withDirectories = Names(m_dir.file("*.*"), FA_DIREC);
    ASSERT_GE(withDirectories.size(), 2u);
    EXPECT_EQ(withDirectories[0], "."); // "." and ".." come first
    EXPECT_EQ(withDirectories[1], "..");
    EXPECT_EQ(Sorted(withDirectories),
              (std::vector<std::string>{".", "..", "Main.C", "dir", "locked", "plain.txt", "to-dir",
                                        "to-file"}));
}

TEST_F(Find, PatternMatchesWithoutRegardToCase) {
    EXPECT_EQ(Names(m_dir.file("*.c"), 0), std::vector<std::string>{"Main.C"});
    EXPECT_EQ(Names(m_dir.file("P?AIN.*"), 0), std::vector<std::string>{"plain.txt"});
    // Even with FA_DIREC, . and .. appear only when the pattern matches them.
    EXPECT_TRUE(Names(m_dir.file("~~~.~~~"), FA_DIREC).empty());
}

TEST_F(Find, RelativeNamesAndBothSeparators) {
    ChangeDir enter(m_dir.path());
    EXPECT_EQ(Names("*.c", 0), std::vector<std::string>{"Main.C"});
    WriteFile(m_dir.file("dir/inner.txt"), "");
    // The pattern is resolved against the current directory and accepts either separator.
    EXPECT_EQ(Names("dir\\*.txt", 0), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(Names("dir/*.txt", 0), std::vector<std::string>{"inner.txt"});
}

TEST_F(Find, SizesAreSixtyFourBit) {
    std::string big = m_dir.file("big");
    WriteFile(big, "");
    // Five billion bytes is above 2^32, which is 4294967296, so Size must come back untruncated.
    fs::resize_file(big, 5'000'000'000ULL); // sparse
    DosFind find;
    // First may be called again on the same object to start a new search.
    ASSERT_TRUE(find.First(big, 0));
    EXPECT_EQ(find.Record().Size(), 5'000'000'000ULL);
    ASSERT_TRUE(find.First(m_dir.file("plain.txt"), 0));
    EXPECT_EQ(find.Record().Size(), 5u);
}

TEST_F(Find, DateAndTimeWordsAreTheLastWriteTime) {
    WORD date = PackDosDate({1994, 5, 3, 0});
    // 09:07:30 is an even second, so it survives the two-second DOS time field.
    WORD time = PackDosTime({9, 7, 30, 0});
    ASSERT_TRUE(DosSetFileDateTime(m_dir.file("plain.txt"), date, time));
    DosFind find;
    ASSERT_TRUE(find.First(m_dir.file("plain.txt"), 0));
    EXPECT_EQ(find.Record().Date(), date);
    EXPECT_EQ(find.Record().Time(), time);
}

TEST_F(Find, TimesBeforeNineteenEightyAreClamped) {
    // 24*365*60 hours, about sixty years back, lies before 1980, the earliest year DOS date words
    // hold; the date reads back as 1 January 1980.
    fs::last_write_time(m_dir.file("plain.txt"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 60));
    DosFind find;
    ASSERT_TRUE(find.First(m_dir.file("plain.txt"), 0));
    DosDate date = UnpackDosDate(find.Record().Date());
    EXPECT_EQ(date.year, 1980);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
}

TEST_F(Find, RecordsStayValidAfterTheEnumerationMovesOn) {
    DosFind find;
    ASSERT_TRUE(find.First(m_dir.file("plain.txt"), 0));
    // A copy of the record keeps its name and size after the search moves on.
    DosFindRecord kept = find.Record();
    find.First(m_dir.file("*.*"), FA_DIREC);
    // Once Next returns false, the current record is empty, with no name and no attributes.
    while (find.Next()) {
    }
    EXPECT_EQ(kept.Name(), "plain.txt");
    EXPECT_EQ(kept.Size(), 5u);
    EXPECT_EQ(find.Record().Name(), "");
    EXPECT_EQ(find.Record().Attributes(), 0u);
}

TEST_F(Find, RewindGoesOverTheSameReading) {
    DosFind find;
    std::vector<std::string> first;
    for (bool found = find.First(m_dir.file("*.*"), 0); found; found = find.Next())
        first.push_back(find.Record().Name());
    // Created after First, later.txt is absent from the rewound pass but is found by a new search.
    WriteFile(m_dir.file("later.txt"), "");
    std::vector<std::string> again;
    for (bool found = find.Rewind(); found; found = find.Next())
        again.push_back(find.Record().Name());
    EXPECT_EQ(again, first);
    EXPECT_EQ(Names(m_dir.file("later.*"), 0), std::vector<std::string>{"later.txt"});
}

TEST_F(Find, DirectoryThatCannotBeReadFindsNothing) {
    // A missing directory, a file used as a directory and an unmapped drive all find nothing.
    EXPECT_FALSE(DosFind().First(m_dir.file("nosuch/*.*"), FA_DIREC));
    EXPECT_FALSE(DosFind().First(m_dir.file("plain.txt/*.*"), FA_DIREC));
    EXPECT_FALSE(DosFind().First("q:*.*", FA_DIREC)); // no drive Q
}

TEST(DosClock, PackAndUnpackAreInverse) {
    WORD date = PackDosDate({2001, 12, 31, 0});
    // 23:59:58 is the last even second of a day; converting through host time and back yields the
    // same words.
    WORD time = PackDosTime({23, 59, 58, 0});
    DosDate d = UnpackDosDate(date);
    DosTime t = UnpackDosTime(time);
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    WORD backDate = 0;
    WORD backTime = 0;
    DosPackHostTime(DosHostTime(date, time), backDate, backTime);
    EXPECT_EQ(backDate, date);
    EXPECT_EQ(backTime, time);
}

TEST(DosClock, CurrentDateAndTimeAreInRange) {
    DosDate date = DosGetDate();
    DosTime time = DosGetTime();
    // This assumes the host clock is set after 2020. dayOfWeek runs from 0 to 6 and hundredths
    // from 0 to 99.
    EXPECT_GE(date.year, 2020);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
    EXPECT_LE(date.dayOfWeek, 6);
    EXPECT_LE(time.hour, 23);
    EXPECT_LE(time.hundredths, 99);
}

} // namespace
