#include "utilities/diff_compare.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

constexpr int kTabStop = 8;

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0xff51afd7ed558ccdULL;
    return h ^ (h >> 32);
}

} // namespace

std::uint64_t HashLine(std::string_view line) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ line.size();
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        h = Mix(h, word);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, line.data() + i, line.size() - i);
    h = Mix(h, rest);
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 29);
}

DiffComparison::HashIndex::HashIndex() : m_buckets(256) {}

void DiffComparison::HashIndex::Clear() {
    ++m_generation;
    m_count = 0;
}

std::size_t DiffComparison::HashIndex::Find(std::uint64_t hash) const {
    std::size_t mask = m_buckets.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& bucket = m_buckets[i];
        if (bucket.generation != m_generation || bucket.hash == hash)
            return i;
    }
}

std::int32_t DiffComparison::HashIndex::Append(std::uint64_t hash, std::int32_t node) {
    if (2 * (m_count + 1) > m_buckets.size())
        Grow();
    Bucket& bucket = m_buckets[Find(hash)];
    if (bucket.generation != m_generation) {
        bucket = Bucket{hash, m_generation, node, node};
        ++m_count;
        return -1;
    }
    std::int32_t last = bucket.tail;
    bucket.tail = node;
    return last;
}

std::int32_t DiffComparison::HashIndex::First(std::uint64_t hash) const {
    const Bucket& bucket = m_buckets[Find(hash)];
    return bucket.generation == m_generation ? bucket.head : -1;
}

void DiffComparison::HashIndex::Grow() {
    std::vector<Bucket> old(2 * m_buckets.size());
    old.swap(m_buckets);
    for (const Bucket& bucket : old) {
        if (bucket.generation == m_generation)
            m_buckets[Find(bucket.hash)] = bucket;
    }
}

DiffComparison::DiffComparison(const DiffOptions& options, const DiffInput& one,
                               const DiffInput& two, DiffReport& report, LineHash hash)
    : m_options(options),
      m_normalising(options.trimBlanks || options.ignoreCase || options.expandTabs ||
                    options.removeBlanks),
      m_report(report), m_hash(hash), m_sides{Side(one), Side(two)} {}

DiffOutcome DiffComparison::Run() {
    Side& one = m_sides[0];
    Side& two = m_sides[1];
    while (!one.atEnd && !two.atEnd && !Ended()) {
        if (m_report.Cancelled()) {
            m_stopped = true;
            break;
        }
        ReadLine(one);
        ReadLine(two);
        if (Ended())
            break;
        if (one.line == two.line) {
            if (m_options.conditional && !one.atEnd)
                Write(one.raw);
            continue;
        }
        if (one.atEnd || two.atEnd) {
            ReportBlock(one.nodes[0], kToTheEnd, two.nodes[0], kToTheEnd);
            break;
        }
        if (!Resynchronise())
            break;
    }
    if (!m_failedName.empty())
        return DiffOutcome::kReadFailed;
    if (!m_stopped && !m_different && !m_options.conditional)
        Write("diff: no differences found - \"" + one.name + "\" and \"" + two.name + "\"\n");
    if (m_stopped)
        return DiffOutcome::kStopped;
    return m_different ? DiffOutcome::kDifferent : DiffOutcome::kSame;
}

// Reads the next line that does not normalise to nothing into side.raw and
// side.line; false at the end of the file. Within a block each line gets a
// node of its own; outside one the single node follows the newest line. With
// -D, the lines of file 1 skipped outside a block are shared text and are
// written as they go by.
bool DiffComparison::ReadLine(Side& side) {
    if (side.inBlock)
        side.nodes.push_back(LineNode{side.nodes.back().lineNumber});
    LineNode& tail = side.nodes.back();
    bool writesSkipped = m_options.conditional && &side == &m_sides[0] && !side.inBlock;
    for (;;) {
        std::uint64_t offset = side.reader.Offset();
        ++tail.lineNumber;
        std::optional<std::string_view> raw = side.reader.Next();
        if (!raw) {
            if (side.reader.Failed())
                ReadFailed(side);
            tail.atEnd = side.atEnd = true;
            side.raw = side.line = {};
            return false;
        }
        side.raw = *raw;
        side.line = Normalise(*raw, side.normalised);
        if (!side.line.empty()) {
            tail.offset = offset;
            tail.atEnd = false;
            return true;
        }
        if (writesSkipped)
            Write(*raw);
    }
}

// The line as it is compared: tabs expanded (-t), blanks trimmed from both
// ends (-b) or removed (-w), letters folded to small ones (-i).
std::string_view DiffComparison::Normalise(std::string_view raw, std::string& buffer) const {
    if (!m_normalising)
        return raw;
    buffer.clear();
    if (m_options.expandTabs) {
        std::size_t column = 0;
        for (char c : raw) {
            if (c == '\t') {
                std::size_t spaces = kTabStop - column % kTabStop;
                buffer.append(spaces, ' ');
                column += spaces;
            } else {
                buffer += c;
                ++column;
            }
        }
    } else {
        buffer.assign(raw);
    }
    if (m_options.trimBlanks) {
        auto last = std::find_if_not(buffer.rbegin(), buffer.rend(), IsBlank).base();
        buffer.erase(last, buffer.end());
        buffer.erase(buffer.begin(), std::find_if_not(buffer.begin(), buffer.end(), IsBlank));
    }
    if (m_options.removeBlanks)
        std::erase_if(buffer, IsBlank);
    if (m_options.ignoreCase) {
        for (char& c : buffer) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return buffer;
}

// The current lines differ: reads the files alternately until a new line of
// one equals a line the other has read since the mismatch, writes the block
// and sets both files back to the matching lines. False when the comparison
// is over: no line matched (the block ran to both ends), or it was stopped.
bool DiffComparison::Resynchronise() {
    for (Side& side : m_sides) {
        side.inBlock = true;
        side.probe = 0;
        side.index.Append(m_hash(side.line), 0);
    }
    int current = 0;
    bool matched = false;
    while (!m_sides[current].atEnd && !matched) {
        if (m_report.Cancelled()) {
            m_stopped = true;
            return false;
        }
        Side& side = m_sides[current];
        Side& other = m_sides[1 - current];
        bool read = ReadLine(side);
        if (Ended())
            return false;
        side.probe = side.nodes.size() - 1;
        if (read) {
            std::uint64_t hash = m_hash(side.line);
            auto node = static_cast<std::int32_t>(side.probe);
            std::int32_t last = side.index.Append(hash, node);
            if (last >= 0)
                side.nodes[static_cast<std::size_t>(last)].chain = node;
            std::int32_t equal = FindEqual(other, hash, side.line);
            if (equal >= 0) {
                other.probe = static_cast<std::size_t>(equal);
                matched = true;
            }
        }
        if (!other.atEnd)
            current = 1 - current;
    }
    Side& one = m_sides[0];
    Side& two = m_sides[1];
    if (!matched) {
        ReportBlock(one.nodes[0], kToTheEnd, two.nodes[0], kToTheEnd);
        return false;
    }
    ReportBlock(one.nodes[0], one.nodes[one.probe].lineNumber, two.nodes[0],
                two.nodes[two.probe].lineNumber);
    for (Side& side : m_sides)
        CloseBlock(side);
    return !Ended();
}

// The first block line of side, in file order, with this hash whose text is
// text; -1 when there is none. Each candidate is read again from the file.
std::int32_t DiffComparison::FindEqual(Side& side, std::uint64_t hash, std::string_view text) {
    for (std::int32_t node = side.index.First(hash); node >= 0;
         node = side.nodes[static_cast<std::size_t>(node)].chain) {
        std::uint64_t back = side.reader.Offset();
        bool equal = false;
        if (side.reader.Seek(side.nodes[static_cast<std::size_t>(node)].offset)) {
            std::optional<std::string_view> raw = side.reader.Next();
            equal = raw && Normalise(*raw, m_scratch) == text;
        }
        if (side.reader.Failed()) {
            ReadFailed(side);
            return -1;
        }
        if (!side.reader.Seek(back))
            side.atEnd = true;
        if (equal)
            return node;
    }
    return -1;
}

// The block is written: its first node takes the line number before the
// matching line and the file goes back to that line, which the next read
// returns again.
void DiffComparison::CloseBlock(Side& side) {
    LineNode start = side.nodes[0];
    const LineNode& probe = side.nodes[side.probe];
    start.lineNumber = probe.lineNumber - 1;
    start.chain = -1;
    side.atEnd = !side.reader.Seek(probe.offset);
    side.nodes.assign(1, start);
    side.index.Clear();
    side.inBlock = false;
    side.probe = 0;
}

// Writes one block: file 1's lines from start1 up to (not including) line
// end1, then file 2's from start2 up to end2.
void DiffComparison::ReportBlock(const LineNode& start1, std::int64_t end1,
                                 const LineNode& start2, std::int64_t end2) {
    if (!m_different) {
        m_different = true;
        if (!m_options.conditional)
            Write("diff: files are different - \"" + m_sides[0].name + "\" and \"" +
                  m_sides[1].name + "\"\n");
    }
    if (m_options.conditional)
        Write("#ifndef " + m_options.symbol + "\n");
    else
        Write("Line " + std::to_string(start1.lineNumber) + ":\n");
    WriteLines(m_sides[0], start1, end1, "< ");
    Write(m_options.conditional ? "#else\n" : "---\n");
    WriteLines(m_sides[1], start2, end2, "> ");
    if (m_options.conditional)
        Write("#endif\n");
}

// Writes the lines of a block as they stand in the file, each after its mark
// (none with -D); where the file ends, "[EOF]" after the mark (nothing with
// -D). With -D a last line without a line end gets one, so that the line
// after it stays a line of its own.
void DiffComparison::WriteLines(Side& side, const LineNode& start, std::int64_t end,
                                const char* mark) {
    bool conditional = m_options.conditional;
    bool atEnd = start.atEnd || !side.reader.Seek(start.offset);
    bool lineEnded = true;
    for (std::int64_t number = start.lineNumber; number < end && !Ended(); ++number) {
        std::optional<std::string_view> raw;
        if (!atEnd)
            raw = side.reader.Next();
        if (!raw) {
            if (side.reader.Failed())
                ReadFailed(side);
            else if (!conditional)
                Write(std::string(mark) + "[EOF]\n");
            break;
        }
        if (conditional) {
            Write(*raw);
        } else {
            m_scratch.assign(mark).append(*raw);
            Write(m_scratch);
        }
        lineEnded = raw->back() == '\n';
    }
    if (conditional && !lineEnded)
        Write("\n");
}

void DiffComparison::Write(std::string_view text) {
    if (!m_stopped && !m_report.Write(text))
        m_stopped = true;
}

void DiffComparison::ReadFailed(const Side& side) {
    if (m_failedName.empty())
        m_failedName = side.name;
}
