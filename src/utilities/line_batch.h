// Output of a line loop, gathered into large pieces: the lines a stage makes
// are appended here and reach its output a piece at a time, and the progress
// dialog is polled once per piece of input read, so that neither the output
// window nor the message queue is paid for on every line. A cancel writes
// what was made so far, so the work stops after the current line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CancelDlg;
class StageOutput;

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
    bool LineDone(std::size_t length);
    // Writes what was gathered; false when the output can take no more.
    bool Flush();

  private:
    StageOutput& m_output;
    CancelDlg* m_progress;
    std::string m_text;
    std::size_t m_readSincePoll = 0;
};
