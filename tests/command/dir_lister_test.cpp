/*
 * Exercises the directory listers: the static wildcard matcher, flat listers over one directory,
 * and the tree walker that recurses into subdirectories. Every lister is driven the same way, by
 * calling its Next method until it returns null, which Drain does through a pointer to that
 * member. The Listers fixture changes into its temporary directory because the flat listers read
 * names relative to the working directory, while the Trees fixture passes absolute, canonical
 * start paths. ExpectedWalk rebuilds the walk order with std::filesystem so that TreeLister can be
 * checked against it on larger trees.
 */
#include "command/dir_lister.h"
#include "platform/host/dos_clock.h"
#include "platform/host/dos_files.h"
#include "support/row_names.h"
#include "support/test_env.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Directory order is not fixed, so lists are sorted before they are compared; the parameter is
// taken by value, so the caller's vector is left unchanged.
Strings Sorted(Strings strings) {
    std::sort(strings.begin(), strings.end());
    return strings;
}

// Next is a pointer to a member function that returns const char*. Each name is copied into a
// std::string as it arrives, and the loop stops at the first null.
template <typename Lister, typename Next> Strings Drain(Lister& lister, Next next) {
    Strings names;
    while (const char* name = (lister.*next)())
        names.push_back(name);
    return names;
}

// ---------------------------------------------------------------- matching

struct MatchCase {
    const char* pattern;
    const char* fileName;
    bool matches;
};

// Lets googletest print a failing case as its pattern and name rather than as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << "pattern [" << c.pattern << "] name [" << c.fileName << ']';
}

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, FollowsTheWildcardRules) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(PatternLister::MatchName(c.fileName, c.pattern), c.matches)
        << "pattern " << c.pattern << " name " << c.fileName;
}

// Worked traces from the table: "*." matches only names without a dot, and "readme.*" needs a dot,
// so "readme" fails. A reversed range such as "[c-a]" still matches b and C. In "[a-cx]" only the
// range counts, so x fails. A star does not backtrack: for "*ab" on "aab" it stops at the first
// 'a', then expects 'b' and finds 'a'. An unclosed "[ab" matches nothing, and an empty pattern
// matches only an empty name. RowName names each instance.
INSTANTIATE_TEST_SUITE_P(
    Table, Matching,
    testing::Values(MatchCase{"*.*", "readme", true}, MatchCase{"*.*", "readme.txt", true},
                    MatchCase{"*.", "readme", true}, MatchCase{"*.", "readme.txt", false},
                    MatchCase{"readme.*", "readme", false},
                    MatchCase{"readme.*", "README.TXT", true}, MatchCase{"?.c", "a.c", true},
                    MatchCase{"?.c", "ab.c", false}, MatchCase{"*", "anything.at.all", true},
                    MatchCase{"*", ".profile", true}, MatchCase{"[a-c]*", "Apple", true},
                    MatchCase{"[c-a]*", "banana", true}, MatchCase{"[c-a]*", "Cherry", true},
                    MatchCase{"[a-c]*", "date", false}, MatchCase{"[abc]*", "cab", true},
                    MatchCase{"[abc]*", "xyz", false}, MatchCase{"[a-cx]*", "x.txt", false},
                    MatchCase{"[a-cx]*", "b.txt", true}, MatchCase{"*ab", "xab", true},
                    MatchCase{"*ab", "aab", false}, MatchCase{"*b", "aab", true},
                    MatchCase{"*.C", "main.c", true}, MatchCase{"*.c", "main.cpp", false},
                    MatchCase{"a*b*c", "axxbyyc", true}, MatchCase{"*x*", "abxcd", true},
                    MatchCase{"[ab", "a", false}, MatchCase{"**", "a", true},
                    MatchCase{"", "", true}, MatchCase{"", "a", false}, MatchCase{"a", "", false},
                    MatchCase{"*[0-9].log", "run7.log", true},
                    MatchCase{"*[0-9].log", "run.log", false},
                    // Case folds at the last letter too, and only letters fold.
                    MatchCase{"z*", "Zebra", true}, MatchCase{"*Z", "quiz", true},
                    MatchCase{"[x-z]", "Z", true}, MatchCase{"[X-Z]", "z", true},
                    MatchCase{"[", "{", false}, MatchCase{"*{", "Z[", false}),
                         RowName());

// MatchElement checks one character against the pattern element that starts at the given index.
// '?' and '*' accept any character, letters match regardless of case, and an index of 1 in "x[b]"
// starts at the class.
TEST(Matching, ElementRules) {
    EXPECT_TRUE(PatternLister::MatchElement('q', "?", 0));
    EXPECT_TRUE(PatternLister::MatchElement('q', "*", 0));
    EXPECT_TRUE(PatternLister::MatchElement('C', "[a-f]", 0));
    EXPECT_TRUE(PatternLister::MatchElement('c', "[F-A]", 0));
    EXPECT_FALSE(
        PatternLister::MatchElement('x', "[a-cx]", 0)); // the rest of a range class is ignored
    EXPECT_TRUE(PatternLister::MatchElement('X', "[abx]", 0));
    EXPECT_FALSE(PatternLister::MatchElement('a', "[abc", 0)); // no closing bracket
    EXPECT_TRUE(PatternLister::MatchElement('b', "x[b]", 1));
    EXPECT_TRUE(PatternLister::MatchElement('M', "m", 0));
}

// ---------------------------------------------------------------- flat listers

class Listers : public testing::Test {
  protected:
    // m_dir is declared before m_enter, so it exists when m_enter reads its path. The top level
    // holds five entries: two plain files, one dot-led file, one plain directory and one dot-led
    // directory. "Src/inner.c" is seen only by the PathLister tests.
    Listers() : m_enter(m_dir.path()) {
        WriteFile(m_dir.file("Readme"), "abc");
        WriteFile(m_dir.file("main.c"), "int main;");
        WriteFile(m_dir.file(".hidden.c"), "");
        fs::create_directory(m_dir.path() / "Src");
        fs::create_directory(m_dir.path() / ".git");
        WriteFile(m_dir.file("Src/inner.c"), "");
    }

    TempDir m_dir;
    ChangeDir m_enter;
};

// Dot-led names are returned like any other entry, and once the end is reached, further calls keep
// returning null.
TEST_F(Listers, EntriesAreEverythingButDotAndDotDot) {
    DirLister lister;
    EXPECT_EQ(Sorted(Drain(lister, &DirLister::NextEntry)),
              (Strings{".git", ".hidden.c", "Readme", "Src", "main.c"}));
    EXPECT_EQ(lister.NextEntry(), nullptr);
}

// PatternLister filters by name alone, so the dot-led ".hidden.c" passes as well.
TEST_F(Listers, PatternFiltersNamesWithoutRegardToCase) {
    PatternLister lister("*.C");
    EXPECT_EQ(Sorted(Drain(lister, &PatternLister::NextMatch)), (Strings{".hidden.c", "main.c"}));
}

// An entry passes only when all of its attribute bits lie within the mask, the same (attributes |
// mask) == mask rule that ExpectedWalk applies. The rows differ by one bit at a time: adding 0x10
// to 0x21 lets the directory "Src" in, and 0x23 against 0x21 shows that the 0x02 bit is what
// admits dot-led names.
TEST_F(Listers, MaskDecidesWhichKindsPass) {
    struct Case {
        unsigned mask;
        Strings names;
    } cases[] = {
        {0x21, {"Readme", "main.c"}},
        {0x31, {"Readme", "Src", "main.c"}},
        {0x10, {"Src"}}, // every regular file carries the archive bit
        {0x33, {".git", ".hidden.c", "Readme", "Src", "main.c"}},
        {0x23, {".hidden.c", "Readme", "main.c"}},
    };
    for (const Case& c : cases) {
        AttrLister lister("*", c.mask);
        EXPECT_EQ(Sorted(Drain(lister, &AttrLister::NextAllowed)), c.names) << c.mask;
    }
}

// Once "Readme" is read-only, the mask 0x20 drops it and 0x21 admits it, with both attribute bits
// reported. A pattern with no wildcard lists just that name.
TEST_F(Listers, ReadOnlyFilesPassOnlyWhenTheMaskAllowsIt) {
    DosSetFileAttributes("Readme", FA_RDONLY);
    AttrLister archiveOnly("*", 0x20);
    EXPECT_EQ(Drain(archiveOnly, &AttrLister::NextAllowed), Strings{"main.c"});
    AttrLister withReadOnly("Readme", 0x21);
    EXPECT_STREQ(withReadOnly.NextAllowed(), "Readme");
    EXPECT_EQ(withReadOnly.EntryAttributes(), FA_RDONLY | FA_ARCH);
}

// The size 9 is the length of "int main;". After the end, attributes and size read as zero and
// EntryDate leaves its outputs untouched, which the -1 sentinels show.
TEST_F(Listers, AccessorsDescribeTheCurrentEntryOnly) {
    AttrLister lister("main.c", 0x21);
    DosSetFileDateTime("main.c", PackDosDate({2001, 3, 5, 0}), PackDosTime({9, 7, 0, 0}));
    ASSERT_STREQ(lister.NextAllowed(), "main.c");
    EXPECT_EQ(lister.EntryAttributes(), FA_ARCH);
    EXPECT_EQ(lister.EntrySize(), 9u);
    int day = 0, month = 0, year = 0, hours = 0, minutes = 0;
    lister.EntryDate(day, month, year);
    lister.EntryTime(hours, minutes);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 101); // counted from 1900
    EXPECT_EQ(hours, 9);
    EXPECT_EQ(minutes, 7);

    EXPECT_EQ(lister.NextAllowed(), nullptr);
    EXPECT_EQ(lister.EntryAttributes(), 0u);
    EXPECT_EQ(lister.EntrySize(), 0u);
    day = month = year = -1;
    lister.EntryDate(day, month, year); // nothing written without an entry
    EXPECT_EQ(day, -1);
    EXPECT_EQ(year, -1);
}

// After three reads, SkipEntries(1) starts the listing over and passes one entry, so the next name
// is the second name of a fresh listing. This relies on two listers seeing the directory in the
// same order.
TEST_F(Listers, SkipEntriesRestartsAndReadsPast) {
    DirLister all;
    Strings order = Drain(all, &DirLister::NextEntry);
    ASSERT_EQ(order.size(), 5u);
    DirLister lister;
    lister.NextEntry();
    lister.NextEntry();
    lister.NextEntry();
    lister.SkipEntries(1);
    EXPECT_EQ(lister.NextEntry(), order[1]);
}

// The last argument chooses full names. Bare names drop the directory even when it ends in a
// backslash; full names are the canonical directory, a '/', and the name, and "." resolves to the
// canonical working directory.
TEST_F(Listers, PathListerGivesBareOrFullNames) {
    std::string src = fs::canonical(m_dir.path() / "Src").string();
    PathLister bare("*.c", 0x21, "Src\\", false);
    EXPECT_EQ(Drain(bare, &PathLister::NextInDirectory), Strings{"inner.c"});
    PathLister full("*.c", 0x21, "Src", true);
    EXPECT_EQ(Drain(full, &PathLister::NextInDirectory), Strings{src + "/inner.c"});
    PathLister here("main.*", 0x21, ".", true);
    EXPECT_EQ(Drain(here, &PathLister::NextInDirectory),
              Strings{fs::canonical(m_dir.path()).string() + "/main.c"});
}

// A missing directory lists nothing, and "nosuch/Src" must not fall back to the "Src" that exists
// in the working directory.
TEST_F(Listers, PathListerOverAMissingDirectoryFindsNothing) {
    PathLister missing("*", 0x31, "nosuch", false);
    EXPECT_EQ(missing.NextInDirectory(), nullptr);
    // Not the current directory's "Src" either.
    PathLister missingParent("*", 0x31, "nosuch/Src", false);
    EXPECT_EQ(missingParent.NextInDirectory(), nullptr);
}

// ---------------------------------------------------------------- tree walks

// The walk order built independently: each plain subdirectory's walk, in
// directory order, then the directory's own entries that pass.
void ExpectedWalk(const fs::path& directory, const std::string& pattern, unsigned mask,
                  Strings& out) {
    // Entries are collected once so that both passes see the same order from a single iteration.
    // Recursion skips symlinks and dot-led directories. Attributes are modelled as directory or
    // archive, plus hidden for dot-led names; is_directory follows links, so a link to a directory
    // counts as a directory.
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(directory))
        entries.push_back(entry);
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory() && !entry.is_symlink() && name[0] != '.')
            ExpectedWalk(entry.path(), pattern, mask, out);
    }
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        unsigned attributes = entry.is_directory() ? FA_DIREC : FA_ARCH;
        if (name[0] == '.')
            attributes |= FA_HIDDEN;
        if ((attributes | mask) == mask && PatternLister::MatchName(name, pattern))
            out.push_back(entry.path().string());
    }
}

class Trees : public testing::Test {
  protected:
    // The root is canonical so that the expected strings match the resolved paths the lister
    // returns.
    Trees() : m_root(fs::canonical(m_dir.path()).string()) {}

    Strings Walk(const std::string& pattern, unsigned mask, const std::string& start) {
        TreeLister lister(pattern, mask, start, true);
        return Drain(lister, &TreeLister::NextInTree);
    }

    TempDir m_dir;
    std::string m_root;
};

// With a mask that excludes directories, "s" itself is not listed; its file "g" comes first, then
// "f1" and "f2" in either order.
TEST_F(Trees, SubtreesComeBeforeTheDirectorysOwnEntries) {
    fs::create_directories(m_root + "/d/s");
    WriteFile(m_root + "/d/f1", "");
    WriteFile(m_root + "/d/f2", "");
    WriteFile(m_root + "/d/s/g", "");
    Strings walk = Walk("*", 0x21, m_root + "/d");
    ASSERT_EQ(walk.size(), 3u);
    EXPECT_EQ(walk[0], m_root + "/d/s/g");
    EXPECT_EQ(Sorted({walk[1], walk[2]}), (Strings{m_root + "/d/f1", m_root + "/d/f2"}));
}

// For each of three masks, the walk must equal ExpectedWalk exactly, in order. ".hid" is never
// entered, so "secret.c" is missing even under 0x33, and whether "a/.dot.c" appears depends on the
// mask.
TEST_F(Trees, OrderMatchesTheDepthFirstRuleOnABiggerTree) {
    for (const char* dir : {"a/b/c", "a/d", "e", "e/f/g/h", ".hid/x"})
        fs::create_directories(m_root + "/" + dir);
    for (const char* file : {"top.c", "a/one.c", "a/b/two.h", "a/b/c/three.c", "a/d/four.c",
                             "e/f/g/h/five.c", "e/six.txt", ".hid/x/secret.c", "a/.dot.c"})
        WriteFile(m_root + "/" + file, "");
    for (unsigned mask : {0x21u, 0x31u, 0x33u}) {
        Strings expected;
        ExpectedWalk(m_root, "*.c", mask, expected);
        EXPECT_EQ(Walk("*.c", mask, m_root), expected) << mask;
    }
    Strings directories;
    ExpectedWalk(m_root, "*", 0x10, directories);
    EXPECT_EQ(Walk("*", 0x10, m_root), directories);
    EXPECT_EQ(directories.size(), 8u); // a, a/b, a/b/c, a/d, e, e/f, e/f/g, e/f/g/h; not .hid
}

// "loop" points back up from "sub", "away" points outside the tree, and "self" is a link that
// points to itself. Both directory links are listed and flagged by EntryIsLink, but neither is
// entered, so "out.txt" is absent and the walk ends. "self" never appears.
TEST_F(Trees, LinkedDirectoriesAreListedButNeverEntered) {
    fs::create_directories(m_root + "/t/sub");
    fs::create_directories(m_root + "/outside");
    WriteFile(m_root + "/t/sub/in.txt", "");
    WriteFile(m_root + "/outside/out.txt", "");
    fs::create_directory_symlink("..", m_root + "/t/sub/loop");
    fs::create_directory_symlink(m_root + "/outside", m_root + "/t/away");
    fs::create_symlink("self", m_root + "/t/self");

    TreeLister lister("*", 0x31, m_root + "/t", true);
    Strings walk;
    Strings links;
    while (const char* name = lister.NextInTree()) {
        walk.push_back(name);
        if (lister.EntryIsLink())
            links.push_back(name);
    }
    EXPECT_EQ(Sorted(walk), (Strings{m_root + "/t/away", m_root + "/t/sub",
                                     m_root + "/t/sub/in.txt", m_root + "/t/sub/loop"}));
    EXPECT_EQ(Sorted(links), (Strings{m_root + "/t/away", m_root + "/t/sub/loop"}));
}

// Without owner write permission, "locked" is not entered, and the mask 0x21 keeps the directory
// itself out, so nothing is listed. The permission is restored before the check so that the
// directory can still be removed afterwards.
TEST_F(Trees, ReadOnlyDirectoriesAreNotEntered) {
    fs::create_directories(m_root + "/t/locked");
    WriteFile(m_root + "/t/locked/f", "");
    fs::permissions(m_root + "/t/locked", fs::perms::owner_write, fs::perm_options::remove);
    Strings walk = Walk("*", 0x21, m_root + "/t");
    fs::permissions(m_root + "/t/locked", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(walk.empty());
}

// With bare names, an entry found by a child walk is reported as "g", and the accessors describe
// it: 8 bytes, archive only. After the end, the size reads zero.
TEST_F(Trees, AccessorsDescribeEntriesFoundByChildWalks) {
    fs::create_directories(m_root + "/t/s");
    WriteFile(m_root + "/t/s/g", "12345678");
    TreeLister lister("*", 0x21, m_root + "/t", false);
    ASSERT_STREQ(lister.NextInTree(), "g");
    EXPECT_EQ(lister.EntrySize(), 8u);
    EXPECT_EQ(lister.EntryAttributes(), FA_ARCH);
    EXPECT_EQ(lister.NextInTree(), nullptr);
    EXPECT_EQ(lister.EntrySize(), 0u);
}

// The relative start "t" is resolved against the working directory, which is checked after every
// entry the walk returns.
TEST_F(Trees, WalkLeavesTheCurrentDirectoryAlone) {
    fs::create_directories(m_root + "/t/a/b");
    WriteFile(m_root + "/t/a/b/f", "");
    ChangeDir enter(m_root);
    auto before = fs::current_path();
    TreeLister lister("*", 0x21, "t", true);
    while (lister.NextInTree() != nullptr)
        EXPECT_EQ(fs::current_path(), before);
}

// The path runs more than 300 characters past the root; it is walked both from the root and from
// the deepest level itself.
TEST_F(Trees, DeepPathsWork) {
    std::string deep = m_root;
    while (deep.size() < m_root.size() + 300)
        deep += "/level-of-a-deep-tree";
    fs::create_directories(deep);
    WriteFile(deep + "/leaf.txt", "");
    EXPECT_EQ(Walk("*.txt", 0x21, m_root), Strings{deep + "/leaf.txt"});
    EXPECT_EQ(Walk("*", 0x21, deep), Strings{deep + "/leaf.txt"});
}

TEST_F(Trees, MissingStartDirectoryYieldsNothing) {
    EXPECT_TRUE(Walk("*", 0x31, m_root + "/nosuch").empty());
}

} // namespace
