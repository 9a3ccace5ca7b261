// The sort engine: keys and validation, records that fit the work block and
// records that spill to work files, and the work files' lifetime.
#include "sortengine/sort_engine.h"
#include "support/test_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a directory of the test's own, so that the engine's work
// directory can be watched.
class WorkDirTest : public testing::Test {
  protected:
    // The old TMPDIR is saved so that TearDown can put it back, and setenv is told to overwrite
    // any value already set.
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR"))
            m_saved = old;
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
    }
    // When TMPDIR was unset before the test it is unset again, so each test starts from the same
    // environment.
    void TearDown() override {
        if (m_saved)
            setenv("TMPDIR", m_saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // An empty test directory means the engine left no work directory or work file behind.
    bool TmpIsEmpty() const { return fs::is_empty(m_tmp.path()); }
    // The names in the engine's work directory; empty when there is none.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        // The names are gathered one level below the test directory, and sorting them makes the
        // list comparable to the sorted expected lists.
        for (const auto& dir : fs::directory_iterator(m_tmp.path()))
            for (const auto& file : fs::directory_iterator(dir.path()))
                names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The member is protected so that tests can build paths under it, as the missing-folder test
    // does.
    TempDir m_tmp{"vesk-sort-test"};

  private:
    // An empty value means TMPDIR was not set when the test began.
    std::optional<std::string> m_saved;
};

// Records are drained until NextRecord gives no value, and each one is copied into the vector
// before the next is asked for.
std::vector<std::string> TakeAll(SortEngine& engine) {
    std::vector<std::string> records;
    while (auto record = engine.NextRecord())
        records.emplace_back(*record);
    return records;
}

// Lines "key number\n" with few distinct keys, so that equal keys abound and the
// numbers show whether input order was kept among them.
std::vector<std::string> NumberedLines(int count, unsigned seed) {
    // The seed makes the lines repeat from run to run.
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string key(std::uniform_int_distribution<int>(1, 6)(random), 'a');
        for (char& c : key)
            c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(random));
        lines.push_back(key + " " + std::to_string(i) + "\n");
    }
    return lines;
}

// Stable-sorting with the engine's own comparison gives the expected output, including the input
// order among equal records; the lines are taken by value so the caller's list stays as it was.
std::vector<std::string> ReferenceSort(std::vector<std::string> lines, const SortEngine& engine) {
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return engine.CompareRecords(a, b) < 0;
    });
    return lines;
}

// AddKey hands out indices 0 to 4 and then -1. The position setters act on the last key, so after
// the failed sixth AddKey, SetKeyStart("2") still changes the fifth key. For "x a b" against "x b
// a", the first four keys all read "x ", and the fifth decides: "x a b" is less, but after the
// change the fifth key compares "b" with "a" and the result is greater.
TEST(SortEngineKeysTest, ASixthKeyPositionChangesTheFifthKey) {
    SortEngine engine;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(engine.AddKey(), i);
        engine.SetKeyStart("0");
        engine.SetKeyEnd("1");
    }
    engine.SetKeyEnd("0"); // the fifth key now runs to the end of the record
    EXPECT_LT(engine.CompareRecords("x a b\n", "x b a\n"), 0);
    EXPECT_EQ(engine.AddKey(), -1);
    EXPECT_EQ(engine.KeyCount(), 5);
    engine.SetKeyStart("2"); // the fifth key now starts at the third field
    EXPECT_GT(engine.CompareRecords("x a b\n", "x b a\n"), 0);
}

// "1.2" means field 1 at offset 2 and "1.3" ends one byte later, so in "q abX" the key is just
// "X". That makes the first pair equal, and 'X' < 'Y' decides the second.
TEST(SortEngineKeysTest, PositionsAreFieldAndOffset) {
    SortEngine engine;
    engine.SetKeyStart("1"); // no key yet: nothing happens
    EXPECT_EQ(engine.KeyCount(), 0);
    engine.AddKey();
    engine.SetKeyStart("1.2");
    engine.SetKeyEnd("1.3");
    // Key: the third character of the second field only.
    EXPECT_EQ(engine.CompareRecords("q abX\n", "r xyX\n"), 0);
    EXPECT_LT(engine.CompareRecords("q abX\n", "r xyY\n"), 0);
}

// A key setting made with no key in place is dropped, so "B" (66) still sorts before "a" (97) by
// plain bytes.
TEST(SortEngineKeysTest, KeySettingsApplyToTheLastKey) {
    SortEngine engine;
    engine.SetKeyFold(1); // no key yet: nothing happens
    EXPECT_LT(engine.CompareRecords("B\n", "a\n"), 0);
    engine.AddKey();
    engine.SetKeyEnd("1");
    engine.AddKey();
    engine.SetKeyStart("1");
    engine.SetKeyOrder('d');
    engine.SetKeyFold(1);
    EXPECT_LT(engine.CompareRecords("a b\n", "b a\n"), 0); // first key ascending
    EXPECT_EQ(engine.CompareRecords("k x\n", "k X\n"), 0); // second key folded
    EXPECT_GT(engine.CompareRecords("k a\n", "k b\n"), 0); // second key descending
}

// Each field feeds the matching setter, and a key is added only when start is given.
struct ValidationCase {
    const char* name;
    char order;
    int fold;
    int blanks;
    int unique;
    const char* start; // nullptr: no key
    const char* end;   // nullptr: no end
    int expected;
};

// Flags are checked before positions, in the order order, fold, ignore blanks, unique. An end at
// or before the start is rejected, while "-1.1", which ends one byte into field 1, lies after "+1"
// and is valid.
TEST(SortEngineValidateTest, ReturnsTheFirstProblem) {
    const ValidationCase cases[] = {
        {"defaults", 'a', 0, 0, 0, nullptr, nullptr, kSortValid},
        {"all flags on", 'd', 1, 1, 1, nullptr, nullptr, kSortValid},
        {"order", 'x', 0, 0, 0, nullptr, nullptr, kSortBadOrder},
        {"order before fold", 'x', 2, 0, 0, nullptr, nullptr, kSortBadOrder},
        {"fold", 'a', 2, 0, 0, nullptr, nullptr, kSortBadFold},
        {"ignore blanks", 'a', 0, -1, 0, nullptr, nullptr, kSortBadIgnoreBlanks},
        {"unique", 'a', 0, 0, 3, nullptr, nullptr, kSortBadUnique},
        {"flags before positions", 'a', 0, 0, 3, "2", "1", kSortBadUnique},
        {"+1 -1", 'a', 0, 0, 0, "1", "1", kSortBadPosition},
        {"+2 -1", 'a', 0, 0, 0, "2", "1", kSortBadPosition},
        {"+1.3 -1.2", 'a', 0, 0, 0, "1.3", "1.2", kSortBadPosition},
        {"+1.2 -1.2", 'a', 0, 0, 0, "1.2", "1.2", kSortBadPosition},
        {"+1 -1.1", 'a', 0, 0, 0, "1", "1.1", kSortValid},
        {"+1 -2", 'a', 0, 0, 0, "1", "2", kSortValid},
        {"+3 alone", 'a', 0, 0, 0, "3", nullptr, kSortValid},
        {"+3 -0.0 runs to the end", 'a', 0, 0, 0, "3", "0.0", kSortValid},
        {"+0.3 -0.1", 'a', 0, 0, 0, "0.3", "0.1", kSortBadPosition},
    };
    for (const ValidationCase& c : cases) {
        SortEngine engine;
        engine.SetOrder(c.order);
        engine.SetFold(c.fold);
        engine.SetIgnoreBlanks(c.blanks);
        engine.SetUnique(c.unique);
        if (c.start != nullptr) {
            engine.AddKey();
            engine.SetKeyStart(c.start);
            if (c.end != nullptr)
                engine.SetKeyEnd(c.end);
        }
        EXPECT_EQ(engine.ValidateSort(), c.expected) << c.name;
    }
}

// kSortValid maps to an empty string, and each problem code has its own fixed text.
TEST(SortEngineValidateTest, MessagesStandByTheirCodes) {
    EXPECT_STREQ(SortValidationMessage(kSortValid), "");
    EXPECT_STREQ(SortValidationMessage(kSortBadPosition),
                 "Invalid sort field start or end position");
    EXPECT_STREQ(SortValidationMessage(kSortBadOrder), "Invalid sort order parameter");
    EXPECT_STREQ(SortValidationMessage(kSortBadFold), "Invalid fold paramter value");
    EXPECT_STREQ(SortValidationMessage(kSortBadIgnoreBlanks),
                 "Invalid ignore blanks parameter value");
    EXPECT_STREQ(SortValidationMessage(kSortBadUnique),
                 "Invalid delete unique lines parameter value");
}

using SortEngineRecordsTest = WorkDirTest;

// Calling AddRecord with no argument ends the input. With no records at all, nothing is written to
// the temporary directory.
TEST_F(SortEngineRecordsTest, NoRecordsNoWorkFile) {
    SortEngine engine(16);
    EXPECT_TRUE(engine.AddRecord());
    EXPECT_FALSE(engine.NextRecord().has_value());
    EXPECT_TRUE(TmpIsEmpty());
}

// A 1 MiB block holds all 500 short lines, so the sort stays in memory and leaves the directory
// empty.
TEST_F(SortEngineRecordsTest, RecordsThatFitNeverTouchAWorkFile) {
    SortEngine engine(1 << 20);
    std::vector<std::string> lines = NumberedLines(500, 1);
    for (const std::string& line : lines)
        ASSERT_TRUE(engine.AddRecord(line));
    ASSERT_TRUE(engine.AddRecord());
    EXPECT_TRUE(TmpIsEmpty());
    EXPECT_EQ(TakeAll(engine), ReferenceSort(lines, engine));
    EXPECT_FALSE(engine.Failed());
}

// workFiles lists the names expected in the work directory once input has ended and before any
// record is taken.
struct SpillCase {
    const char* name;
    std::size_t block;
    bool keyed; // key +0 -1 descending, else whole records ascending
    std::vector<std::string> workFiles;
};

// Records come back complete, in order, and in input order among equals,
// whether they stay in memory, spill to runs merged at the end, or need merge
// passes through the second work file first; the work files go with the last
// record.
TEST_F(SortEngineRecordsTest, SpilledRecordsComeBackInOrderAndStable) {
    // Smaller blocks mean more runs: the cases expect one work file at 64 KiB and two at 8 KiB. A
    // block of 1 puts every record in a run of its own, so that case uses 300 lines instead of
    // 3000.
    const SpillCase cases[] = {
        {"in memory", 1 << 20, true, {}},
        {"runs, one merge", 64 * 1024, false, {"sortwork.001"}},
        {"runs, one merge, keyed", 64 * 1024, true, {"sortwork.001"}},
        {"merge passes", 8 * 1024, false, {"sortwork.001", "sortwork.002"}},
        {"merge passes, keyed", 8 * 1024, true, {"sortwork.001", "sortwork.002"}},
        {"a run per record", 1, true, {"sortwork.001", "sortwork.002"}},
    };
    for (const SpillCase& c : cases) {
        SCOPED_TRACE(c.name);
        SortEngine engine(c.block);
        // The key runs from the start of the record to the second field and has no order of its
        // own, so it follows the engine's descending order.
        if (c.keyed) {
            engine.AddKey();
            engine.SetKeyEnd("1");
            engine.SetOrder('d');
        }
        std::vector<std::string> lines = NumberedLines(c.block == 1 ? 300 : 3000, 2);
        for (const std::string& line : lines)
            ASSERT_TRUE(engine.AddRecord(line));
        ASSERT_TRUE(engine.AddRecord());
        // The work files are listed after input ends, while they still exist; once the last record
        // is taken the directory must be empty.
        EXPECT_EQ(WorkFiles(), c.workFiles);

        std::vector<std::string> sorted = TakeAll(engine);
        EXPECT_EQ(sorted, ReferenceSort(lines, engine));
        EXPECT_FALSE(engine.Failed());
        EXPECT_TRUE(TmpIsEmpty());
    }
}

TEST_F(SortEngineRecordsTest, EqualRecordsKeepInputOrderThroughMerges) {
    SortEngine engine(8 * 1024);
    engine.AddKey();
    engine.SetKeyEnd("1");
    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE(engine.AddRecord(std::string(i % 3 == 0 ? "b " : "a ") + std::to_string(i)));
    ASSERT_TRUE(engine.AddRecord());
    int previous = -1;
    std::string group = "a ";
    while (auto record = engine.NextRecord()) {
        // The group switches to "b " the first time the prefix changes and the number check starts
        // over; the final check proves the switch happened.
        if (record->substr(0, 2) != group) {
            group = "b ";
            previous = -1;
        }
        int number = std::stoi(std::string(record->substr(2)));
        EXPECT_GT(number, previous);
        previous = number;
    }
    EXPECT_EQ(group, "b ");
}

TEST_F(SortEngineRecordsTest, UnusualBytesSurviveTheWorkFiles) {
    const std::vector<std::string> records = {
        "\x7f"
        "first byte 127\n",
        "\x80\n",
        "~\n",
        std::string("nul\0inside\n", 11),
        "",
        "no line end",
        "\n",
        std::string(1, '\0'),
        "\xff\xfe\n",
        "\t\n",
    };
    // Without keys the records are compared as unsigned bytes over their whole length, so a plain
    // unsigned lexicographic sort gives the expected order; for example, "" comes before "\0",
    // which comes before "\n".
    std::vector<std::string> expected = records;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    // A block of 1 sends every record through the work files, while 1 MiB keeps them all in
    // memory; both must give the same result.
    for (std::size_t block : {std::size_t{1}, std::size_t{1} << 20}) {
        SortEngine engine(block);
        for (const std::string& record : records)
            ASSERT_TRUE(engine.AddRecord(record));
        ASSERT_TRUE(engine.AddRecord());
        EXPECT_EQ(TakeAll(engine), expected) << "block " << block;
    }
}

TEST_F(SortEngineRecordsTest, AMegabyteRecordComesBackIntact) {
    std::string big = "a";
    std::mt19937 random(3);
    for (int i = 0; i < 1 << 20; ++i)
        big += static_cast<char>('a' + random() % 26);
    big += '\n';
    // The big record is about 1 MiB against a 4096-byte block. It sorts second because "a\n" has
    // byte 10 where the big record has a letter.
    SortEngine engine(4096);
    for (const char* small : {"zz\n", "a\n", "m\n"})
        ASSERT_TRUE(engine.AddRecord(small));
    ASSERT_TRUE(engine.AddRecord(big));
    ASSERT_TRUE(engine.AddRecord("b\n"));
    ASSERT_TRUE(engine.AddRecord());
    std::vector<std::string> sorted = TakeAll(engine);
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0], "a\n");
    EXPECT_TRUE(sorted[1] == big) << "the big record came back " << sorted[1].size()
                                  << " bytes long";
    EXPECT_EQ(sorted[2], "b\n");
}

TEST_F(SortEngineRecordsTest, BothNextRecordFormsGiveTheSameRecords) {
    std::vector<std::string> lines = NumberedLines(2000, 4);
    SortEngine viewing(8 * 1024);
    SortEngine copying(8 * 1024);
    for (const std::string& line : lines) {
        viewing.AddRecord(line);
        copying.AddRecord(line);
    }
    viewing.AddRecord();
    copying.AddRecord();
    std::vector<std::string> copied;
    std::string record;
    // This form fills the given string and returns whether a record came. It must yield the same
    // records, in the same order, as the form that returns a value.
    while (copying.NextRecord(record))
        copied.push_back(record);
    EXPECT_EQ(copied, TakeAll(viewing));
    EXPECT_EQ(copied.size(), lines.size());
}

// The first engine is destroyed after giving out only two records. The second is destroyed before
// its input is ended. Both must remove their work files.
TEST_F(SortEngineRecordsTest, DestroyingTheEngineEarlyRemovesTheWorkFiles) {
    {
        SortEngine engine(1024);
        for (const std::string& line : NumberedLines(500, 5))
            engine.AddRecord(line);
        engine.AddRecord();
        EXPECT_FALSE(WorkFiles().empty());
        engine.NextRecord();
        engine.NextRecord();
    }
    EXPECT_TRUE(TmpIsEmpty());
    {
        SortEngine engine(1024);
        for (const std::string& line : NumberedLines(500, 5))
            engine.AddRecord(line); // input never ended
        EXPECT_FALSE(WorkFiles().empty());
    }
    EXPECT_TRUE(TmpIsEmpty());
}

// A $TMPDIR that names no directory leaves the work files where the pipes
// go: in /tmp.
TEST_F(SortEngineRecordsTest, AMissingTemporaryFolderSortsInTmp) {
    // TMPDIR names a path that does not exist; the sort must still finish with every record and
    // without failing.
    setenv("TMPDIR", (m_tmp.path() / "missing").c_str(), 1);
    SortEngine engine(1024);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(engine.AddRecord("a record of some length\n"));
    ASSERT_TRUE(engine.AddRecord());
    EXPECT_EQ(TakeAll(engine).size(), 200u);
    EXPECT_FALSE(engine.Failed());
}

TEST_F(SortEngineRecordsTest, AWorkFileWriteErrorFailsTheSort) {
    // The threadsafe style runs the lambda in a fresh child process, so the file-size limit and
    // the signal setting never reach the test process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto sortUnderLimit = [this] {
        signal(SIGXFSZ, SIG_IGN);
        // A 16 KiB file-size limit is far below the roughly 90 KB of records, so a work-file write
        // must fail. Ignoring SIGXFSZ turns the failure into a write error instead of a killed
        // process.
        rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool accepted = true;
        bool ended = false;
        bool handedOut = false;
        bool failed = false;
        {
            SortEngine engine(4096);
            for (int i = 0; i < 2000 && accepted; ++i)
                accepted = engine.AddRecord("a record of forty bytes or so, number " +
                                            std::to_string(i) + "\n");
            ended = engine.AddRecord();
            handedOut = engine.NextRecord().has_value();
            failed = engine.Failed();
        }
        // The child can only report through its exit code. It counts as sound when some record was
        // refused, ending the input failed, no record came out, Failed reports true and the work
        // files are gone after destruction.
        bool sound = !accepted && !ended && !handedOut && failed && TmpIsEmpty();
        std::_Exit(sound ? 0 : 1);
    };
    EXPECT_EXIT(sortUnderLimit(), testing::ExitedWithCode(0), "");
}

struct CheckCase {
    const char* name;
    std::string text;
    bool sorted;
};

// "abc\nabc" is out of order because a record with no line end sorts before the same bytes with
// one; "abc\n" comes before "abcd\n" because '\n' is below 'd'.
TEST(SortEngineCheckTest, TellsWhetherLinesAreInOrder) {
    const CheckCase cases[] = {
        {"empty", "", true},
        {"one line", "b\n", true},
        {"in order", "a\nb\nc\n", true},
        {"equal neighbours", "a\na\nb\n", true},
        {"out of order", "a\nc\nb\n", false},
        {"prefix first", "abc\nabcd\n", true},
        {"last line without its line end", "abc\nabc", false},
        {"long lines", std::string(100000, 'a') + "\n" + std::string(100000, 'b'), true},
    };
    for (const CheckCase& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), file);
        std::rewind(file);
        SortEngine engine;
        EXPECT_EQ(engine.CheckSorted(file), c.sorted) << c.name;
        std::fclose(file);
    }
}

// The key starts at the second field, so the first field's case plays no part. The keys b, a, a
// are in order when descending but not when ascending. The file is rewound before each check
// because the check reads through it.
TEST(SortEngineCheckTest, UsesTheKeysAndSettings) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("x b\nY a\nz a\n", file);
    SortEngine engine;
    engine.AddKey();
    engine.SetKeyStart("1");
    engine.SetKeyOrder('d');
    std::rewind(file);
    EXPECT_TRUE(engine.CheckSorted(file));
    engine.SetKeyOrder('a');
    std::rewind(file);
    EXPECT_FALSE(engine.CheckSorted(file));
    std::fclose(file);
}

} // namespace
