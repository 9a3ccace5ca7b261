// The comparison at the heart of diff.
//
// Lines are read in step from both files while they are equal. After a
// mismatch the files are read alternately, each new line being looked up by
// its hash among the lines the other file has read since the mismatch, until
// a line of one file equals a line of the other; the lines before those two
// form the differing block, which is written, and both files go back to the
// matching lines. Only the lines of the current block are kept, as small nodes
// holding their file offsets: a block's text is read again from the files
// when it is written.
//
// A hash match counts only once the two lines' texts are found equal, so
// lines that merely share a hash never resynchronise the files. Lines are
// compared after the options' normalisation (tabs expanded, blanks trimmed or
// removed, letters folded), and hashed in the same form; with -b or -w, lines
// that normalise to nothing take no part but keep their line numbers.
//
// The report: "diff: files are different - "A" and "B"" once, then per block
// "Line N:", file 1's lines marked "< ", "---", file 2's lines marked "> ",
// with "[EOF]" where a file ended; for identical files only
// "diff: no differences found - "A" and "B"". With -D: the shared lines once
// and each block as "#ifndef SYMBOL", file 1's lines, "#else", file 2's lines,
// "#endif"; every line is written as it was read.
#pragma once

#include "textio/line_reader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct DiffOptions {
    bool trimBlanks = false;   // -b
    bool ignoreCase = false;   // -i
    bool expandTabs = false;   // -t
    bool removeBlanks = false; // -w
    bool conditional = false;  // -D
    std::string symbol;
};

// Where the comparison writes, and how it learns that the user cancelled.
class DiffReport {
  public:
    virtual ~DiffReport() = default;
    // Writes the text as it is; false when the output can take no more.
    virtual bool Write(std::string_view text) = 0;
    // Asked once per pair of lines compared and per line read while looking
    // for the end of a block; true once the user cancelled.
    virtual bool Cancelled() = 0;
};

// A line's hash as the comparison files it.
using LineHash = std::uint64_t (*)(std::string_view line);
std::uint64_t HashLine(std::string_view line);

// One of the two files: its name as given (for the report) and its stream.
struct DiffInput {
    std::string name;
    std::FILE* stream;
};

enum class DiffOutcome {
    kSame,       // no differences
    kDifferent,  // blocks were written
    kStopped,    // cancelled, or the output took no more
    kReadFailed, // a file could not be read (see DiffComparison::FailedName)
};

class DiffComparison {
  public:
    DiffComparison(const DiffOptions& options, const DiffInput& one, const DiffInput& two,
                   DiffReport& report, LineHash hash = HashLine);
    DiffComparison(const DiffComparison&) = delete;
    DiffComparison& operator=(const DiffComparison&) = delete;

    DiffOutcome Run();
    // The file whose read failed.
    const std::string& FailedName() const { return m_failedName; }

  private:
    // One line read: its physical line number (from 1), where it starts, and
    // the next node of its block with the same hash.
    struct LineNode {
        std::int64_t lineNumber = 0;
        std::uint64_t offset = 0;
        std::int32_t chain = -1;
        bool atEnd = false; // the file ended before this line
    };

    // The block lines of one file by hash, each hash leading to the first of
    // its chain of nodes in file order. Emptied at once when a block closes.
    class HashIndex {
      public:
        HashIndex();
        void Clear();
        // Files node under hash; answers the node that was last in its chain, or -1.
        std::int32_t Append(std::uint64_t hash, std::int32_t node);
        std::int32_t First(std::uint64_t hash) const;

      private:
        struct Bucket {
            std::uint64_t hash = 0;
            std::uint64_t generation = 0;
            std::int32_t head = -1;
            std::int32_t tail = -1;
        };
        std::size_t Find(std::uint64_t hash) const;
        void Grow();

        std::vector<Bucket> m_buckets;
        std::uint64_t m_generation = 1; // buckets of older generations are empty
        std::size_t m_count = 0;
    };

    struct Side {
        explicit Side(const DiffInput& input) : name(input.name), reader(input.stream) {}

        std::string name;
        LineReader reader;
        // Outside a block the newest line alone; within one, the block's lines
        // from its first on.
        std::vector<LineNode> nodes{1};
        HashIndex index;
        std::size_t probe = 0; // the node matched while looking for the block's end
        bool inBlock = false;
        bool atEnd = false;
        std::string_view raw;  // the newest line as read
        std::string_view line; // the same, normalised
        std::string normalised;
    };

    static constexpr std::int64_t kToTheEnd = INT64_MAX;

    bool ReadLine(Side& side);
    std::string_view Normalise(std::string_view raw, std::string& buffer) const;
    bool Resynchronise();
    void FileProbe(Side& side);
    std::int32_t FindEqual(Side& side, std::uint64_t hash, std::string_view text);
    void CloseBlock(Side& side);
    void ReportBlock(const LineNode& start1, std::int64_t end1, const LineNode& start2,
                     std::int64_t end2);
    void WriteLines(Side& side, const LineNode& start, std::int64_t end, const char* mark);
    void Write(std::string_view text);
    void ReadFailed(const Side& side);
    bool Ended() const { return m_stopped || !m_failedName.empty(); }

    const DiffOptions& m_options;
    const bool m_normalising;
    DiffReport& m_report;
    LineHash m_hash;
    Side m_sides[2];
    std::string m_scratch; // a block line read again to confirm a match
    bool m_different = false;
    bool m_stopped = false;
    std::string m_failedName;
};
