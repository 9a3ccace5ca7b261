/*
 * Gathers a stage's output text, writing it out in pieces and polling progress after each piece's
 * worth of reading.
 */
#include "utilities/line_batch.h"

#include "output/progress_dialog.h"
#include "utilities/stage_io.h"

bool LineBatch::EndPiece() {
    if (m_text.size() >= kPieceSize && !Flush())
        return false;
    if (m_readSincePoll < kPieceSize)
        return true;
    m_readSincePoll = 0;
    // A poll that reports true still flushes the gathered text before stopping.
    if (m_progress != nullptr && m_progress->Poll()) {
        Flush();
        return false;
    }
    return true;
}

bool LineBatch::Flush() {
    bool written = m_output.Write(m_text);
    m_text.clear();
    return written;
}
