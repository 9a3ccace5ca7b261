#include "textio/line_reader.h"

#include "textio/byte_search.h"

#include <algorithm>
#include <cstring>

LineReader::LineReader(std::FILE* stream) : m_stream(stream) {
    long position = std::ftell(stream);
    m_origin = position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

// The buffer is memory of the C library's own, so that it grows (and shrinks)
// in place where the host can, and its new part is not written until read
// into: a line of a gigabyte costs about a gigabyte.
bool LineReader::Resize(std::size_t size) {
    char* grown = static_cast<char*>(std::realloc(m_buffer.get(), size));
    if (grown == nullptr)
        return false;
    m_buffer.release();
    m_buffer.reset(grown);
    m_size = size;
    return true;
}

std::optional<std::string_view> LineReader::Next() {
    for (;;) {
        // (Nothing is searched before the first read: the buffer is made then.)
        const void* feed =
            m_end > m_scanned ? std::memchr(Data() + m_scanned, '\n', m_end - m_scanned) : nullptr;
        if (feed != nullptr) {
            std::size_t lineEnd = static_cast<const char*>(feed) - Data() + 1;
            std::string_view line(Data() + m_begin, lineEnd - m_begin);
            m_begin = m_scanned = lineEnd;
            return line;
        }
        m_scanned = m_end;
        if (m_atEnd || !ReadMore()) {
            if (m_begin == m_end || m_outOfMemory)
                return std::nullopt;
            std::string_view line(Data() + m_begin, m_end - m_begin);
            m_begin = m_scanned = m_end;
            return line;
        }
    }
}

std::optional<std::string_view> LineReader::NextLines(std::size_t most, std::size_t& taken) {
    taken = 0;
    std::optional<std::string_view> first = Next();
    if (!first)
        return std::nullopt;
    taken = 1;
    std::size_t begin = static_cast<std::size_t>(first->data() - Data());
    // The whole lines waiting are counted at once when they all fit, so a
    // search over a block pays for no line-by-line split.
    std::size_t linesEnd = m_end;
    while (linesEnd > m_scanned && Data()[linesEnd - 1] != '\n')
        --linesEnd;
    const std::size_t waiting =
        CountByte(Data() + m_scanned, Data() + linesEnd, '\n');
    if (taken < most && waiting <= most - taken) {
        m_begin = m_scanned = linesEnd;
        taken += waiting;
    }
    while (taken < most) {
        const void* feed = std::memchr(Data() + m_scanned, '\n', m_end - m_scanned);
        if (feed == nullptr)
            break;
        m_begin = m_scanned = static_cast<const char*>(feed) - Data() + 1;
        ++taken;
    }
    return std::string_view(Data() + begin, m_begin - begin);
}

std::optional<std::string_view> LineReader::NextPiece(std::size_t most, std::size_t& taken) {
    taken = 0;
    if (m_outOfMemory || (m_begin == m_end && (m_atEnd || !ReadMore())))
        return std::nullopt;
    std::size_t begin = m_begin;
    const std::size_t waiting = CountByte(Data() + m_begin, Data() + m_end, '\n');
    if (waiting < most) {
        taken = waiting;
        m_begin = m_end;
    } else {
        for (; taken < most; ++taken) {
            const void* feed = std::memchr(Data() + m_begin, '\n', m_end - m_begin);
            m_begin = static_cast<const char*>(feed) - Data() + 1;
        }
    }
    m_scanned = m_begin;
    return std::string_view(Data() + begin, m_begin - begin);
}

std::optional<std::string_view> LineReader::NextBlock() {
    if (m_outOfMemory || (m_begin == m_end && (m_atEnd || !ReadMore())))
        return std::nullopt;
    std::string_view block(Data() + m_begin, m_end - m_begin);
    m_begin = m_scanned = m_end;
    return block;
}

// Moves the unfinished line to the front (growing the buffer when the line fills
// it) and reads more behind it; false when nothing more came.
bool LineReader::ReadMore() {
    std::size_t kept = m_end - m_begin;
    if (m_begin > 0)
        std::memmove(Data(), Data() + m_begin, kept);
    m_bufferOffset += m_begin;
    m_begin = 0;
    m_scanned = m_end = kept;
    // A block more than what is kept, doubling while a long line grows; once
    // the long line is gone, the buffer is a block again.
    std::size_t wanted = kept + kBlockSize;
    if (kept > 0 && m_size - kept < kBlockSize)
        wanted = std::max(2 * m_size, wanted);
    if ((m_size < wanted || (kept == 0 && m_size > kBlockSize)) &&
        !Resize(m_size < wanted ? wanted : kBlockSize)) {
        m_atEnd = m_failed = m_outOfMemory = true;
        return false;
    }
    m_started = true;
    std::size_t count = std::fread(Data() + kept, 1, m_size - kept, m_stream);
    m_end += count;
    if (count == 0) {
        m_atEnd = true;
        m_failed = std::ferror(m_stream) != 0;
    }
    return count > 0;
}

bool LineReader::Seek(std::uint64_t offset) {
    if (offset >= m_bufferOffset && offset - m_bufferOffset <= m_end) {
        m_begin = m_scanned = static_cast<std::size_t>(offset - m_bufferOffset);
        return true;
    }
    if (m_failed || std::fseek(m_stream, static_cast<long>(m_origin + offset), SEEK_SET) != 0)
        return false;
    m_bufferOffset = offset;
    m_begin = m_scanned = m_end = 0;
    m_atEnd = false;
    return true;
}
