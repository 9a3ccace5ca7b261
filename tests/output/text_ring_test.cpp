// The text store of output windows: how written characters become stored
// lines, how old lines make room, and how a live store shrinks.
#include "output/text_ring.h"

#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Counts each listener callback, so tests can check how many times each event happened.
struct Recorder : TextRingListener {
    int bells = 0;
    int drops = 0;
    int lineEnds = 0;
    int longestGrew = 0;
    void RingBell() override { ++bells; }
    void LineDropped() override { ++drops; }
    void LineEnded() override { ++lineEnds; }
    void LongestColumnGrew() override { ++longestGrew; }
};

std::vector<std::string> Lines(const TextRing& ring) {
    // LineCount counts complete lines. The <= also takes in the unfinished current line at index
    // LineCount, so an empty ring yields one empty string.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i <= ring.LineCount(); ++i)
        lines.emplace_back(ring.Line(i));
    return lines;
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

void WriteNumberedLines(TextRing& ring, int count) {
    for (int i = 0; i < count; ++i) {
        char line[32];
        // Each line is "line NNN", 8 characters plus its line end; the size tests count on this
        // length to work out how many lines fit.
        std::snprintf(line, sizeof line, "line %03d\n", i);
        ring.PutText(line);
    }
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(TextRingTest, CharactersBecomeStoredLines) {
    const Case cases[] = {
        {"tab fills to the next stop", "a\tb", {"a       b"}},
        {"tab at a stop stores a full stop", "abcdefgh\tx", {"abcdefgh        x"}},
        {"tab at the line start", "\tx", {"        x"}},
        {"backspace is overwritten", "ab\bc", {"ac"}},
        {"line end cuts at the backed-up place", "abc\b\n", {"ab", ""}},
        {"backspace cannot reach the oldest line's first character", "a\bb", {"ab"}},
        {"backspace on a later line reaches its start", "x\nab\b\bc", {"x", "c"}},
        {"backspace at column 0 does nothing", "x\n\bab", {"x", "ab"}},
        {"carriage return is dropped", "x\r\n", {"x", ""}},
        {"other control characters are dropped",
         "a\x01\x06\x0b\x1a\x1b"
         "b",
         {"ab"}},
        {"characters 28 to 31 and 127 are stored", "\x1c\x1f\x7f", {"\x1c\x1f\x7f"}},
        {"a NUL inside the text is dropped", std::string("a\0b", 3), {"ab"}},
        {"bell stores nothing", "a\ab", {"ab"}},
        {"empty lines", "\n\n", {"", "", ""}},
        {"UTF-8 is kept", "é€😀\n", {"é€😀", ""}},
        {"bytes that are no UTF-8 show as replacement characters",
         "a\xff\xc0\x80"
         "b\xe0\x80\x80"
         "c\xed\xa0\x80"
         "d\xf4\x90\x80\x80"
         "e",
         {"a\uFFFD\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD\uFFFD\uFFFDe"}},
        {"a broken sequence is one replacement; the byte that broke it counts on its own",
         "\xc3x\xe2\x82y\xc3\xc3\xa9",
         {"\uFFFDx\uFFFDy\uFFFDé"}},
        {"backspace removes a whole character", "x\na€\bz", {"x", "az"}},
        {"a UTF-8 character takes one column", "é\tx", {"é       x"}},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        // A new 256-byte ring for each case, larger than any input, so no line is dropped and only
        // the character handling is tested.
        TextRing ring(256, recorder);
        ring.PutText(c.input);
        EXPECT_EQ(Lines(ring), c.lines) << c.name;
    }
}

// Plain text is taken a run at a time; any byte anywhere in a run must end it
// exactly as if the text came one byte at a time.
TEST(TextRingTest, TextInOnePieceEqualsTextByteByByte) {
    Recorder recorder;
    for (int byte = 0; byte < 256; ++byte)
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text(17, 'a');
            text[at] = static_cast<char>(byte);
            TextRing whole(256, recorder);
            whole.PutText(text);
            TextRing bytes(256, recorder);
            for (char c : text)
                bytes.PutText(std::string_view(&c, 1));
            ASSERT_EQ(Lines(whole), Lines(bytes)) << "byte " << byte << " at " << at;
            // The column is compared as well, since a byte could move the column without changing
            // the stored text.
            ASSERT_EQ(whole.Column(), bytes.Column()) << "byte " << byte << " at " << at;
        }
}

TEST(TextRingTest, ColumnsCountCharactersAndTheListenerHearsEachEvent) {
    Recorder recorder;
    TextRing ring(256, recorder);
    ring.PutText("\a1234567\n");
    // "\a1234567\n": one bell, one line end, and a longest column of 7.
    EXPECT_EQ(recorder.bells, 1);
    EXPECT_EQ(recorder.lineEnds, 1);
    EXPECT_EQ(ring.LongestColumn(), 7);
    ring.PutText("äöü\t");
    // "äöü" takes three columns and the tab fills to the stop at 8.
    EXPECT_EQ(ring.Column(), 8);
    EXPECT_EQ(ring.LongestColumn(), 8);
    int grown = recorder.longestGrew;
    EXPECT_GT(grown, 0);
    ring.PutText("\b\b\bxyz");
    // Three backspaces go back to column 5 and "xyz" returns to 8. That is no longer than before,
    // so the listener hears no growth; the "!" then makes 9.
    EXPECT_EQ(ring.Column(), 8);
    EXPECT_EQ(recorder.longestGrew, grown);
    ring.PutText("!");
    EXPECT_EQ(ring.LongestColumn(), 9);
    EXPECT_GT(recorder.longestGrew, grown);
    EXPECT_EQ(recorder.drops, 0);
}

TEST(TextRingTest, ASequenceSplitAcrossWritesIsKept) {
    Recorder recorder;
    TextRing ring(256, recorder);
    // The euro sign's first two bytes are held until the third arrives, then count as one column:
    // a, €, b gives column 3.
    ring.PutText("a\xe2\x82");
    ring.PutText("\xac"
                 "b");
    EXPECT_EQ(Lines(ring), std::vector<std::string>{"a€b"});
    EXPECT_EQ(ring.Column(), 3);
}

// The store keeps exactly the most recent lines that fit: each complete line
// takes its length plus a NUL, the current line its length plus a NUL.
TEST(TextRingTest, OldLinesMakeRoomForExactlyTheNewestThatFit) {
    const std::size_t size = 128;
    Recorder recorder;
    TextRing ring(size, recorder);
    // Mirrors what the ring should hold. The last entry is the current line, empty after each line
    // end.
    std::deque<std::string> written{""};
    // A fixed seed keeps the line lengths (0 to 40) the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lengths(0, 40);
    for (int n = 0; n < 500; ++n) {
        std::string line(static_cast<std::size_t>(lengths(random)),
                         static_cast<char>('a' + n % 26));
        ring.PutText(line + "\n");
        written.back() = line;
        written.push_back("");
        std::size_t used = 0;
        std::size_t fit = 0;
        // Walks from the newest entry, charging each its length plus a NUL. It stops at the first
        // one that does not fit, even if an older one is shorter, because the ring keeps an
        // unbroken run of the newest lines.
        for (auto it = written.rbegin(); it != written.rend(); ++it, ++fit) {
            if (used + it->size() + 1 > size)
                break;
            used += it->size() + 1;
        }
        // The last fit entries of written, oldest first, are what the ring must hold.
        std::vector<std::string> expected(written.end() - static_cast<long>(fit), written.end());
        ASSERT_EQ(Lines(ring), expected) << "after line " << n;
    }
    // Every one of the 500 lines is either reported dropped or still held as a complete line.
    EXPECT_EQ(static_cast<std::size_t>(recorder.drops) + ring.LineCount(), 500u);
}

TEST(TextRingTest, ShortLinesPastTheRingSizeLeaveTheNewest) {
    Recorder recorder;
    TextRing ring(64, recorder);
    WriteNumberedLines(ring, 100);
    // Seven lines of eight characters and their NULs, and the empty current line.
    EXPECT_EQ(Lines(ring), (std::vector<std::string>{"line 093", "line 094", "line 095", "line 096",
                                                     "line 097", "line 098", "line 099", ""}));
}

TEST(TextRingTest, ALineAcrossTheRingsEndReadsInOrder) {
    Recorder recorder;
    TextRing ring(16, recorder);
    // 16 bytes: "abcdefghij" and its NUL take 11, and the growing current line needs 11 more, so
    // the first line goes.
    ring.PutText("abcdefghij\n0123456789");
    EXPECT_EQ(Lines(ring), std::vector<std::string>{"0123456789"});
    // "0123456789" plus NUL is 11 and "xy" plus NUL is 3, 14 in all, so both fit with the second
    // wrapping round the end.
    ring.PutText("\nxy");
    EXPECT_EQ(Lines(ring), (std::vector<std::string>{"0123456789", "xy"}));
}

TEST(TextRingTest, ALineLongerThanTheRingIsBrokenIntoLinesThatFit) {
    Recorder recorder;
    TextRing ring(16, recorder);
    // The 40 characters become pieces of 14, 14 and 12. The 12-character piece takes 13 bytes and
    // "ok" with its NUL takes 3, filling all 16.
    ring.PutText(std::string(40, 'x') + "\nok");
    // Pieces of 14 characters: the last piece and the next line are what fit.
    EXPECT_EQ(Lines(ring), (std::vector<std::string>{std::string(12, 'x'), "ok"}));

    TextRing wide(16, recorder);
    // 20 two-byte characters make pieces of 7, 7 and 6. The last 6 remain the current line, so the
    // column is 6.
    wide.PutText(Repeat("é", 20));
    // Seven two-byte characters to a piece, never split.
    EXPECT_EQ(Lines(wide), std::vector<std::string>{Repeat("é", 6)});
    EXPECT_EQ(wide.Column(), 6);
}

TEST(TextRingTest, ShrinkingKeepsTheNewestLinesInOrder) {
    Recorder recorder;
    TextRing ring(1024, recorder);
    WriteNumberedLines(ring, 150);
    // Ends with the first two bytes of a euro sign pending, to check a partial character survives
    // the shrink.
    ring.PutText("tail \xe2\x82");

    std::vector<std::string> before = Lines(ring);
    // After a larger and then a too-small request the size is still 1024 and the lines are
    // unchanged.
    ring.SetBufferSize(2048);
    ring.SetBufferSize(100);
    EXPECT_EQ(ring.Size(), 1024u);
    EXPECT_EQ(Lines(ring), before);

    // Thirteen lines of 9 bytes use 117, and "tail " with its NUL 6 more, 123 in all; a fourteenth
    // line would need 132.
    ring.SetBufferSize(128);
    EXPECT_EQ(ring.Size(), 128u);
    // Thirteen lines of eight characters and their NULs, and the current line.
    std::vector<std::string> expected;
    for (int i = 137; i < 150; ++i)
        expected.push_back("line " + std::to_string(i));
    expected.push_back("tail ");
    EXPECT_EQ(Lines(ring), expected);
    EXPECT_EQ(ring.Column(), 5);
    // The character begun before the shrink is completed after it.
    ring.PutText("\xac");
    EXPECT_EQ(ring.Line(ring.LineCount()), "tail €");
}

} // namespace
