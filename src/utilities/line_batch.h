// Output of a line loop, gathered into large pieces: the lines a stage makes
// are appended here and reach its output a piece at a time, and the progress
// dialog is polled once per piece of input read, so that neither the output
// window nor the message queue is paid for on every line. A cancel writes
// what was made so far, so the work stops after the current line.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

class CancelDlg;
class StageOutput;

// Asks StageInput::NextLines for every whole line its block holds.
constexpr std::size_t kBlockOfLines = std::numeric_limits<std::size_t>::max();

// The first line of a block of whole lines (StageInput::NextLines), with its
// line feed, taken off the block. Lines taken out of a block stay valid until
// the next block is read, so a loop over them need not copy them.
inline std::string_view TakeLine(std::string_view& lines) {
    std::size_t feed = lines.find('\n');
    std::size_t length = feed == std::string_view::npos ? lines.size() : feed + 1;
    std::string_view line = lines.substr(0, length);
    lines.remove_prefix(length);
    return line;
}

class LineBatch {
  public:
    // The progress dialog may be none.
    LineBatch(StageOutput& output, CancelDlg* progress) : m_output(output), m_progress(progress) {}
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    // Where the next output goes: append to it.
    std::string& Text() { return m_text; }
    // One input line of that length has been dealt with. Writes the gathered
    // text when it is large and polls after enough input; false (after writing
    // what was gathered) when the work must end: a cancel, a stop, or an output
    // that can take no more.
    bool LineDone(std::size_t length) {
        m_readSincePoll += length;
        return (m_text.size() < kPieceSize && m_readSincePoll < kPieceSize) || EndPiece();
    }
    // Writes what was gathered; false when the output can take no more.
    bool Flush();

  private:
    // Large enough to make the per-piece costs vanish, small enough that a
    // window shows the output as it comes and a cancel is felt at once.
    static constexpr std::size_t kPieceSize = 64 * 1024;

    // Writes a large text, and polls after enough input.
    bool EndPiece();

    StageOutput& m_output;
    CancelDlg* m_progress;
    std::string m_text;
    std::size_t m_readSincePoll = 0;
};
