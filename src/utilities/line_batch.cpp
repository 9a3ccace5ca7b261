#include "utilities/line_batch.h"

#include "output/progress_dialog.h"
#include "utilities/stage_io.h"

namespace {

// Large enough to make the per-piece costs vanish, small enough that a window
// shows the output as it comes and a cancel is felt at once.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

bool LineBatch::LineDone(std::size_t length) {
    if (m_text.size() >= kPieceSize && !Flush())
        return false;
    m_readSincePoll += length;
    if (m_readSincePoll < kPieceSize)
        return true;
    m_readSincePoll = 0;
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
