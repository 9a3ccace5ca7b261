// diff's comparison: the report for a table of file pairs (each run with the
// real line hash and with one under which every line collides), cancel, and
// the merged -D output resolved back into both inputs.
#include "utilities/diff_compare.h"
#include "support/row_names.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

// A deleter for std::unique_ptr, so each Stream closes its FILE when it goes out of scope.
struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// std::tmpfile opens in binary update mode, so bytes such as NUL survive as written. The rewind
// makes the comparison read from the first byte.
Stream StreamOf(const std::string& text) {
    Stream stream(std::tmpfile());
    std::fwrite(text.data(), 1, text.size(), stream.get());
    std::rewind(stream.get());
    return stream;
}

// Gathers everything the comparison writes into text_ and answers its cancel polls from a
// countdown.
class CollectedReport : public DiffReport {
  public:
    explicit CollectedReport(int pollsBeforeCancel = -1) : m_polls(pollsBeforeCancel) {}
    bool Write(std::string_view text) override {
        text_ += text;
        return true;
    }
    // With -1 it never cancels. With n it answers false n times and true on poll n+1, after which
    // m_polls is -1. For example, 1 gives false, then true, then false forever.
    bool Cancelled() override { return m_polls >= 0 && m_polls-- == 0; }

    std::string text_;

  private:
    int m_polls;
};

// Every line gets the same hash, so equal hashes cannot tell lines apart. Each table case expects
// the same report under this hash as under HashLine.
std::uint64_t CollidingHash(std::string_view) {
    return 7;
}

struct Compared {
    std::string text;
    DiffOutcome outcome;
};

// Both streams and the report are locals, so they outlive Run. Only the collected text and the
// outcome are returned.
Compared Compare(const DiffOptions& options, const std::string& one, const std::string& two,
                 LineHash hash = HashLine, int pollsBeforeCancel = -1) {
    Stream a = StreamOf(one);
    Stream b = StreamOf(two);
    CollectedReport report(pollsBeforeCancel);
    DiffComparison comparison(options, {"a", a.get()}, {"b", b.get()}, report, hash);
    DiffOutcome outcome = comparison.Run();
    return {report.text_, outcome};
}

// The header lines that open a report on differing or matching inputs, both naming the files by
// the labels given in Compare.
const std::string kDifferent = "diff: files are different - \"a\" and \"b\"\n";
const std::string kSame = "diff: no differences found - \"a\" and \"b\"\n";

DiffOptions Plain() {
    return DiffOptions();
}
DiffOptions Trim() {
    DiffOptions options;
    options.trimBlanks = true;
    return options;
}
DiffOptions Fold() {
    DiffOptions options;
    options.ignoreCase = true;
    return options;
}
DiffOptions Tabs() {
    DiffOptions options;
    options.expandTabs = true;
    return options;
}
DiffOptions NoBlanks() {
    DiffOptions options;
    options.removeBlanks = true;
    return options;
}
// Selects the merged "-D" form. Its blocks read "#ifndef NEW", then file 1's lines, "#else", file
// 2's lines, and "#endif".
DiffOptions Merged(bool trim = false) {
    DiffOptions options;
    options.conditional = true;
    options.symbol = "NEW";
    options.trimBlanks = trim;
    return options;
}

struct DiffCase {
    std::string name;
    DiffOptions options;
    std::string one;
    std::string two;
    std::string expected;
    DiffOutcome outcome;
};

// gtest prints a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const DiffCase& c, std::ostream* out) {
    *out << c.name;
}

// The two lines share 289 'x' bytes and differ at index 289, which is column 290. Each is 301
// bytes with its line end.
const std::string kLong1 = std::string(289, 'x') + "a" + std::string(10, 'x') + "\n";
const std::string kLong2 = std::string(289, 'x') + "b" + std::string(10, 'x') + "\n";

class DiffCompareTable : public testing::TestWithParam<DiffCase> {};

TEST_P(DiffCompareTable, ReportsTheBlocks) {
    const DiffCase& c = GetParam();
    // Runs every case twice, once with the real hash and once with the colliding one; the failure
    // message names the hash.
    for (LineHash hash : {HashLine, CollidingHash}) {
        Compared result = Compare(c.options, c.one, c.two, hash);
        EXPECT_EQ(result.text, c.expected) << (hash == HashLine ? "line hash" : "colliding hash");
        EXPECT_EQ(result.outcome, c.outcome);
    }
}

const DiffCase kCases[] = {
        {"line_only_in_file_1", Plain(), "x\nNEW\ny\n", "x\ny\n",
                 kDifferent + "Line 2:\n< NEW\n---\n", DiffOutcome::kDifferent},
        {"file_1_ends_first", Plain(), "x\n", "x\ny\n",
                 kDifferent + "Line 2:\n< [EOF]\n---\n> y\n> [EOF]\n", DiffOutcome::kDifferent},
        {"line_only_in_file_2_at_the_start", Plain(), "b\nc\n", "a\nb\nc\n",
                 kDifferent + "Line 1:\n---\n> a\n", DiffOutcome::kDifferent},
        {"changed_line_between_equal_ones", Plain(), "a\nb\nc\nd\n", "a\nB\nc\nd\n",
                 kDifferent + "Line 2:\n< b\n---\n> B\n", DiffOutcome::kDifferent},
        {"two_blocks", Plain(), "a\nb\nc\nd\ne\n", "a\nX\nc\nd\nY\nZ\ne\n",
                 kDifferent + "Line 2:\n< b\n---\n> X\nLine 5:\n---\n> Y\n> Z\n",
                 DiffOutcome::kDifferent},
        {"nothing_in_common", Plain(), "a\nb\n", "c\nd\n",
                 kDifferent + "Line 1:\n< a\n< b\n< [EOF]\n---\n> c\n> d\n> [EOF]\n",
                 DiffOutcome::kDifferent},
        {"identical", Plain(), "a\nb\n", "a\nb\n", kSame, DiffOutcome::kSame},
        {"both_empty", Plain(), "", "", kSame, DiffOutcome::kSame},
        {"identical_merged", Merged(), "a\n\nb", "a\n\nb", "a\n\nb", DiffOutcome::kSame},
        {"last_line_without_line_end", Plain(), "a\nb", "a\nb\n",
                 kDifferent + "Line 2:\n< b< [EOF]\n---\n> b\n> [EOF]\n",
                 DiffOutcome::kDifferent},
        {"last_line_end_ignored_by_b", Trim(), "a\nb", "a\nb\n", kSame,
                 DiffOutcome::kSame},
        {"last_line_end_ignored_by_w", NoBlanks(), "a\nb", "a\nb\n", kSame,
                 DiffOutcome::kSame},
        {"b_skips_blank_lines_but_counts_them", Trim(), "a\n\n  b  \nc\n",
                 "a\nb\n\n\nd\n",
                 kDifferent + "Line 4:\n< c\n< [EOF]\n---\n> d\n> [EOF]\n",
                 DiffOutcome::kDifferent},
        {"b_block_shows_its_blank_lines", Trim(), "a\nX\n\nY\nb\n", "a\nb\n",
                 kDifferent + "Line 2:\n< X\n< \n< Y\n---\n", DiffOutcome::kDifferent},
        {"long_line_differing_at_column_290", Plain(), "a\n" + kLong1 + "z\n",
                 "a\n" + kLong2 + "z\n",
                 kDifferent + "Line 2:\n< " + kLong1 + "---\n> " + kLong2,
                 DiffOutcome::kDifferent},
        {"i_upper_cased_copy_with_an_inserted_line", Fold(),
                 "alpha\nbeta\ngamma\ndelta\n", "ALPHA\nBETA\nNEW\nGAMMA\nDELTA\n",
                 kDifferent + "Line 3:\n---\n> NEW\n", DiffOutcome::kDifferent},
        {"t_expands_tabs", Tabs(), "a\tb\n", "a       b\n", kSame, DiffOutcome::kSame},
        {"w_removes_every_blank", NoBlanks(), "a b\tc\r\n", "abc\n", kSame,
                 DiffOutcome::kSame},
        {"nul_bytes_are_line_bytes", Plain(), std::string("a\0b\n", 4),
                 std::string("a\0c\n", 4),
                 kDifferent + "Line 1:\n< " + std::string("a\0b\n", 4) + "< [EOF]\n---\n> " +
                     std::string("a\0c\n", 4) + "> [EOF]\n",
                 DiffOutcome::kDifferent},
        {"merged_blocks", Merged(), "a\nb\nc\n", "a\nB\nc\nd\n",
                 "a\n#ifndef NEW\nb\n#else\nB\n#endif\nc\n#ifndef NEW\n#else\nd\n#endif\n",
                 DiffOutcome::kDifferent},
        {"merged_keeps_file_1_as_read", Merged(true), " a \n\nb\n", "a\nb\n",
                 " a \n\nb\n", DiffOutcome::kSame},
        {"merged_ends_an_unended_line_before_a_directive", Merged(), "a\nb", "a\nc",
                 "a\n#ifndef NEW\nb\n#else\nc\n#endif\n", DiffOutcome::kDifferent},
        {"merged_ends_an_unended_shared_line_before_a_directive", Merged(true), "x\nNEW\ny",
                 "x\ny\nz\n",
                 "x\n#ifndef NEW\nNEW\n#else\n#endif\ny\n#ifndef NEW\n#else\nz\n#endif\n",
                 DiffOutcome::kDifferent},
};

INSTANTIATE_TEST_SUITE_P(
    Diff, DiffCompareTable, testing::ValuesIn(kCases), RowName());

TEST(DiffCompare, CancelEndsTheComparisonWithoutAVerdict) {
    // Polling cancels on the second poll. Identical inputs would otherwise report kSame, so the
    // empty text shows that not even the verdict is written.
    Compared result = Compare({}, "a\nb\n", "a\nb\n", HashLine, 1);
    EXPECT_EQ(result.outcome, DiffOutcome::kStopped);
    EXPECT_EQ(result.text, "");
}

TEST(DiffCompare, BlockLongerThanTheReadBufferIsWrittenWhole) {
    // Every line differs in its first byte, so all 30000 lines form a single block. Each line is
    // about 50 bytes, which comes to well over a megabyte on each side.
    std::string one, two, expected = kDifferent + "Line 1:\n";
    std::string second = "---\n";
    for (int i = 0; i < 30000; ++i) {
        std::string tail = std::to_string(i) + " padding to spread the block over the buffer\n";
        one += "a " + tail;
        two += "b " + tail;
        expected += "< a " + tail;
        second += "> b " + tail;
    }
    // The shared "end" line closes the block before the end of either file, so the report has no
    // "[EOF]" lines.
    Compared result = Compare({}, one + "end\n", two + "end\n");
    EXPECT_EQ(result.text, expected + second);
}

// Keeps the lines of one side of "#ifndef"/"#else"/"#endif" blocks: the first
// part when the symbol is undefined, the second when it is defined.
std::string Resolve(const std::string& merged, bool defined) {
    std::string kept;
    enum { kShared, kFirst, kSecond } part = kShared;
    std::istringstream lines(merged);
    std::string line;
    while (std::getline(lines, line)) {
        // getline drops the '\n'. It is put back unless the read hit end of file, so a last line
        // without a line end stays without one, as in {"x\na", "y\na"}.
        if (!lines.eof())
            line += '\n';
        if (line.starts_with("#ifndef ")) {
            part = kFirst;
        } else if (line == "#else\n") {
            part = kSecond;
        } else if (line == "#endif\n") {
            part = kShared;
        } else if (part == kShared || (part == kFirst) != defined) {
            kept += line;
        }
    }
    return kept;
}

TEST(DiffCompare, MergedOutputResolvesToEachInput) {
    // The pairs include equal files, insertions, deletions, empty files, a last line without a
    // line end, and reordered lines.
    const std::pair<std::string, std::string> pairs[] = {
        {"a\nb\nc\n", "a\nb\nc\n"},
        {"a\nb\nc\n", "a\nc\n"},
        {"a\nc\n", "a\nb\nc\n"},
        {"x\ny\n", "p\nq\nr\n"},
        {"", "a\n"},
        {"a\n", ""},
        {"h\n\n1\n2\n3\n\nt\n", "h\n\n1\nnew\n3\n4\n\nt\nmore\n"},
        {"x\na", "y\na"},
        {"one\ntwo\nthree\nfour\nfive\n", "zero\nthree\ntwo\nfive\nsix\n"},
    };
    // The merged text must turn back into file 1 with the symbol undefined and into file 2 with it
    // defined.
    for (const auto& [one, two] : pairs) {
        std::string merged = Compare(Merged(), one, two).text;
        EXPECT_EQ(Resolve(merged, false), one) << merged;
        EXPECT_EQ(Resolve(merged, true), two) << merged;
    }
}

} // namespace
