#include "textio/line_reader.h"

#include "textio/byte_search.h"

#include <algorithm>
#include <cstring>
#include <new>

LineReader::LineReader(std::FILE* stream) : m_stream(stream), m_buffer(kBlockSize) {
    long position = std::ftell(stream);
    m_origin = position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

std::optional<std::string_view> LineReader::Next() {
    for (;;) {
        const char* start = m_buffer.data() + m_scanned;
        const void* feed = std::memchr(start, '\n', m_end - m_scanned);
        if (feed != nullptr) {
            std::size_t lineEnd = static_cast<const char*>(feed) - m_buffer.data() + 1;
            std::string_view line(m_buffer.data() + m_begin, lineEnd - m_begin);
            m_begin = m_scanned = lineEnd;
            return line;
        }
        m_scanned = m_end;
        if (m_atEnd || !ReadMore()) {
            if (m_begin == m_end || m_outOfMemory)
                return std::nullopt;
            std::string_view line(m_buffer.data() + m_begin, m_end - m_begin);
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
    std::size_t begin = static_cast<std::size_t>(first->data() - m_buffer.data());
    // The whole lines waiting are counted at once when they all fit, so a
    // search over a block pays for no line-by-line split.
    std::size_t linesEnd = m_end;
    while (linesEnd > m_scanned && m_buffer[linesEnd - 1] != '\n')
        --linesEnd;
    const std::size_t waiting =
        CountByte(m_buffer.data() + m_scanned, m_buffer.data() + linesEnd, '\n');
    if (taken < most && waiting <= most - taken) {
        m_begin = m_scanned = linesEnd;
        taken += waiting;
    }
    while (taken < most) {
        const void* feed = std::memchr(m_buffer.data() + m_scanned, '\n', m_end - m_scanned);
        if (feed == nullptr)
            break;
        m_begin = m_scanned = static_cast<const char*>(feed) - m_buffer.data() + 1;
        ++taken;
    }
    return std::string_view(m_buffer.data() + begin, m_begin - begin);
}

std::optional<std::string_view> LineReader::NextBlock() {
    if (m_outOfMemory || (m_begin == m_end && (m_atEnd || !ReadMore())))
        return std::nullopt;
    std::string_view block(m_buffer.data() + m_begin, m_end - m_begin);
    m_begin = m_scanned = m_end;
    return block;
}

// Moves the unfinished line to the front (growing the buffer when the line fills
// it) and reads more behind it; false when nothing more came.
bool LineReader::ReadMore() {
    std::size_t kept = m_end - m_begin;
    if (m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
    m_bufferOffset += m_begin;
    m_begin = 0;
    m_scanned = m_end = kept;
    if (m_buffer.size() - kept < kBlockSize) {
        try {
            m_buffer.resize(std::max(2 * m_buffer.size(), kept + kBlockSize));
        } catch (const std::bad_alloc&) {
            m_atEnd = m_failed = m_outOfMemory = true;
            return false;
        }
    }
    m_started = true;
    std::size_t count = std::fread(m_buffer.data() + kept, 1, m_buffer.size() - kept, m_stream);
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
