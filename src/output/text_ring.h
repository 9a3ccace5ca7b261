// The text store of an output window: a ring of N bytes in which lines lie one
// after another, each ended by a NUL, with a table of where each line starts.
// When the ring is full the oldest lines make room, so the store always holds
// the most recent text that fits. Text is never moved inside the ring; a line
// may run across the ring's end and go on at offset 0.
//
// Written text is interpreted as a terminal would: tab stops every 8 columns,
// backspace, bell, line ends; other control characters (CR among them) are
// dropped. Valid UTF-8 sequences are stored whole and take one column each;
// bytes that do not form one show as U+FFFD. A sequence may arrive split
// across two writes.
//
// A line can hold at most N - 2 bytes (its NUL and the start of the next line
// need the rest); a longer line is broken there and goes on as a new line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What the store tells its window while text goes in.
class TextRingListener {
  public:
    // A bell character arrived (nothing is stored for it).
    virtual void RingBell() = 0;
    // The oldest line was discarded; every line index moved down by one.
    virtual void LineDropped() = 0;
    // A line end completed the current line and began a new one.
    virtual void LineEnded() = 0;
    // The current line reached a column further right than any before.
    virtual void LongestColumnGrew() = 0;

  protected:
    ~TextRingListener() = default;
};

class TextRing {
  public:
    // The smallest ring that holds a character of any length and its line end.
    static constexpr std::size_t kMinimumSize = 8;
    // A live store only shrinks, and never below this.
    static constexpr std::size_t kMinimumShrink = 128;

    // An empty store of size bytes (at least kMinimumSize). Throws
    // std::bad_alloc when memory is short.
    TextRing(std::size_t size, TextRingListener& listener);

    void PutText(std::string_view text);
    // Empties the store: one empty line, nothing written.
    void Clear();
    // Shrinks the ring to n bytes, keeping the most recent lines that fit, in
    // order. Sizes that would not shrink it, or below kMinimumShrink, are
    // ignored; so is a shrink that finds no memory.
    void SetBufferSize(std::size_t n);

    std::size_t Size() const { return m_ring.size(); }
    // The number of complete lines held; lines 0 to LineCount() exist, the last
    // one being the current, unfinished line.
    std::size_t LineCount() const { return m_lineStarts.size() - 1; }
    // The text of a line (0 is the oldest stored). The view is valid until the
    // store changes or Line is called again.
    std::string_view Line(std::size_t index) const;
    // Character cells written to the current line since its start.
    int Column() const { return m_column; }
    // The furthest column any line has reached.
    int LongestColumn() const { return m_longestColumn; }

  private:
    void PutByte(unsigned char c);
    bool ContinuesSequence(unsigned char c) const;
    void StoreCharacter(const char* bytes, std::size_t count);
    void StoreRun(const char* characters, std::size_t count);
    void EndLine();
    void AdvanceWrite();
    void DropOldestLine();
    void BackUp();
    std::size_t CurrentLineBytes() const;
    // How far the write offset can move before it would meet the oldest line.
    std::size_t RoomAhead() const;
    std::size_t Next(std::size_t offset) const { return offset + 1 == Size() ? 0 : offset + 1; }
    std::size_t Previous(std::size_t offset) const { return offset == 0 ? Size() - 1 : offset - 1; }

    std::vector<char> m_ring;
    // Entry i is the ring offset where line i starts; entry 0 is the oldest
    // line, whose start is also where the stored text begins.
    std::deque<std::uint16_t> m_lineStarts;
    // Where the next character goes; the byte there is the NUL of the current line.
    std::size_t m_write = 0;
    int m_column = 0;
    int m_longestColumn = 0;
    // A UTF-8 sequence still being collected.
    char m_sequence[4] = {};
    std::size_t m_sequenceLength = 0;
    std::size_t m_sequenceNeeded = 0;
    TextRingListener& m_listener;
    mutable std::string m_joined; // a line that runs across the ring's end, in one piece
};
