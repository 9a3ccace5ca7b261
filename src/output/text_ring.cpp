// The text store of an output window.
#include "output/text_ring.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineEnd = 10;
constexpr unsigned char kFirstStored = 28;
constexpr unsigned char kLastStored = 127;
constexpr int kTabStop = 8;
// U+FFFD, shown for bytes that are no UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Ring offsets live in 16-bit table entries.
constexpr std::size_t kMaximumSize = std::numeric_limits<std::uint16_t>::max();

// Characters stored as they are.
bool IsStored(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= kFirstStored && u <= kLastStored;
}

// The length of the run of characters stored as they are at the start of
// text, looked at eight bytes at a time: a word holds a byte below 28 exactly
// when subtracting 28 from every byte leaves a top bit set that the byte did
// not have, and a byte of 128 or more has its top bit set already.
std::size_t StoredRunLength(const char* text, std::size_t length) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    std::size_t run = 0;
    for (; run + 8 <= length; run += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + run, sizeof word);
        if (((word - kOnes * kFirstStored) | word) & kTopBits)
            break;
    }
    while (run < length && IsStored(text[run]))
        ++run;
    return run;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a byte starts, or 0 when no valid sequence
// starts with it.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

TextRing::TextRing(std::size_t size, TextRingListener& listener)
    : m_ring(std::clamp(size, kMinimumSize, kMaximumSize), '\0'), m_lineStarts{0},
      m_listener(listener) {}

void TextRing::Clear() {
    std::fill(m_ring.begin(), m_ring.end(), '\0');
    m_lineStarts.assign(1, 0);
    m_write = 0;
    m_column = m_longestColumn = 0;
    m_sequenceLength = m_sequenceNeeded = 0;
}

void TextRing::PutText(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        // Plain characters, the bulk of all output, are copied a run at a time.
        std::size_t run =
            m_sequenceNeeded == 0 ? StoredRunLength(p, static_cast<std::size_t>(end - p)) : 0;
        if (run != 0) {
            StoreRun(p, run);
            p += run;
        } else {
            PutByte(static_cast<unsigned char>(*p++));
        }
        if (m_column > m_longestColumn) {
            m_longestColumn = m_column;
            m_listener.LongestColumnGrew();
        }
    }
}

void TextRing::PutByte(unsigned char c) {
    if (m_sequenceNeeded != 0) {
        if (ContinuesSequence(c)) {
            m_sequence[m_sequenceLength++] = static_cast<char>(c);
            if (m_sequenceLength == m_sequenceNeeded) {
                StoreCharacter(m_sequence, m_sequenceLength);
                m_sequenceLength = m_sequenceNeeded = 0;
            }
            return;
        }
        // A broken sequence shows as one replacement character; the byte
        // that broke it counts on its own.
        m_sequenceLength = m_sequenceNeeded = 0;
        StoreCharacter(kReplacement, 3);
    }
    if (IsStored(static_cast<char>(c))) {
        StoreRun(reinterpret_cast<const char*>(&c), 1);
        return;
    }
    switch (c) {
    case kBell:
        m_listener.RingBell();
        break;
    case kBackspace:
        if (m_column > 0) {
            --m_column;
            BackUp();
        }
        break;
    case kTab:
        do
            StoreRun(" ", 1);
        while (m_column % kTabStop != 0);
        break;
    case kLineEnd:
        EndLine();
        break;
    default:
        if (std::size_t length = SequenceLength(c); length != 0) {
            m_sequence[0] = static_cast<char>(c);
            m_sequenceLength = 1;
            m_sequenceNeeded = length;
        } else if (c >= 0x80) {
            StoreCharacter(kReplacement, 3); // a byte that begins no character
        }
        break;
    }
}

// Whether c is the next byte of the sequence being collected. The second byte
// also rules out overlong forms, surrogates and values above U+10FFFF.
bool TextRing::ContinuesSequence(unsigned char c) const {
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (m_sequenceLength == 1) {
        switch (static_cast<unsigned char>(m_sequence[0])) {
        case 0xE0:
            low = 0xA0;
            break;
        case 0xED:
            high = 0x9F;
            break;
        case 0xF0:
            low = 0x90;
            break;
        case 0xF4:
            high = 0x8F;
            break;
        default:
            break;
        }
    }
    return c >= low && c <= high;
}

// A character of several bytes goes whole onto one line.
void TextRing::StoreCharacter(const char* bytes, std::size_t count) {
    if (CurrentLineBytes() + count > Size() - 2)
        EndLine();
    for (std::size_t i = 0; i < count; ++i) {
        m_ring[m_write] = bytes[i];
        AdvanceWrite();
    }
    m_ring[m_write] = '\0';
    ++m_column;
}

// The same as storing the characters one by one: a run goes in as pieces
// that fit the current line and the rest of the ring up to its end. Old lines
// make room for a whole piece before it is copied in one go.
void TextRing::StoreRun(const char* characters, std::size_t count) {
    while (count > 0) {
        std::size_t lineRoom = Size() - 2 - CurrentLineBytes();
        if (lineRoom == 0) {
            EndLine();
            continue;
        }
        std::size_t piece = std::min({count, lineRoom, Size() - m_write});
        while (RoomAhead() < piece)
            DropOldestLine();
        std::memcpy(m_ring.data() + m_write, characters, piece);
        m_write += piece;
        if (m_write == Size())
            m_write = 0;
        m_ring[m_write] = '\0';
        m_column += static_cast<int>(piece);
        characters += piece;
        count -= piece;
    }
}

void TextRing::EndLine() {
    m_ring[m_write] = '\0';
    AdvanceWrite();
    m_ring[m_write] = '\0';
    m_lineStarts.push_back(static_cast<std::uint16_t>(m_write));
    m_listener.LineEnded();
    m_column = 0;
}

void TextRing::AdvanceWrite() {
    std::size_t next = Next(m_write);
    if (next == m_lineStarts.front())
        DropOldestLine();
    m_write = next;
}

// Lines follow one another without gaps, so the next line's start is where the
// stored text now begins. The current line is never the one dropped: it is kept
// shorter than the ring.
void TextRing::DropOldestLine() {
    m_lineStarts.pop_front();
    m_listener.LineDropped();
}

// The character backed over stays in the ring, visible until it is overwritten;
// a line end cuts the line at the write offset. The write offset never moves
// back onto the first character of the oldest line, where the stored text begins.
void TextRing::BackUp() {
    std::size_t first = m_lineStarts.front();
    std::size_t start = Previous(m_write);
    while (start != first && IsContinuationByte(m_ring[start]))
        start = Previous(start);
    if (start != first)
        m_write = start;
}

std::size_t TextRing::RoomAhead() const {
    std::size_t first = m_lineStarts.front();
    return first > m_write ? first - m_write - 1 : first + Size() - m_write - 1;
}

std::size_t TextRing::CurrentLineBytes() const {
    std::size_t start = m_lineStarts.back();
    return m_write >= start ? m_write - start : m_write + Size() - start;
}

std::string_view TextRing::Line(std::size_t index) const {
    std::size_t start = m_lineStarts[index];
    const char* begin = m_ring.data() + start;
    const void* end = std::memchr(begin, '\0', Size() - start);
    if (end != nullptr)
        return std::string_view(begin,
                                static_cast<std::size_t>(static_cast<const char*>(end) - begin));
    // The line goes on at the ring's start.
    const void* wrappedEnd = std::memchr(m_ring.data(), '\0', start);
    std::size_t wrapped =
        static_cast<std::size_t>(static_cast<const char*>(wrappedEnd) - m_ring.data());
    m_joined.assign(begin, Size() - start);
    m_joined.append(m_ring.data(), wrapped);
    return m_joined;
}

void TextRing::SetBufferSize(std::size_t n) {
    if (n >= Size() || n < kMinimumShrink)
        return;
    std::vector<std::string> lines;
    std::vector<char> ring;
    try {
        lines.reserve(LineCount() + 1);
        for (std::size_t i = 0; i <= LineCount(); ++i)
            lines.emplace_back(Line(i));
        ring.assign(n, '\0');
    } catch (const std::bad_alloc&) {
        return;
    }
    m_ring.swap(ring);
    m_lineStarts.assign(1, 0);
    m_write = 0;
    m_column = 0;
    // A sequence still being collected belongs after the text put back.
    std::size_t sequenceLength = m_sequenceLength;
    std::size_t sequenceNeeded = m_sequenceNeeded;
    m_sequenceLength = m_sequenceNeeded = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PutText(lines[i]);
        if (i + 1 < lines.size())
            PutText("\n");
    }
    m_sequenceLength = sequenceLength;
    m_sequenceNeeded = sequenceNeeded;
}
