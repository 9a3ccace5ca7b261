#include "sortengine/work_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kWriteBuffer = 256 * 1024;
constexpr std::size_t kMaxLengthBytes = 10;

std::size_t EncodeLength(std::uint64_t length, char* out) {
    std::size_t count = 0;
    while (length >= 0x80) {
        out[count++] = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    out[count++] = static_cast<char>(length);
    return count;
}

// Decodes a length from the start of bytes; 0 when bytes hold no complete one.
std::size_t DecodeLength(const char* bytes, std::size_t count, std::uint64_t& length) {
    length = 0;
    for (std::size_t i = 0; i < count && i < kMaxLengthBytes; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return i + 1;
    }
    return 0;
}

} // namespace

std::unique_ptr<WorkFile> WorkFile::Create(const std::string& path) {
    // "x": a file that already exists (or a link planted in its place) is an error.
    std::FILE* file = std::fopen(path.c_str(), "w+bx");
    if (file == nullptr)
        return nullptr;
    // Reads and writes go through buffers of our own at explicit offsets, so the
    // stream keeps none.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::unique_ptr<WorkFile>(new WorkFile(file));
}

WorkFile::WorkFile(std::FILE* file) : m_file(file) {
    m_buffer.reserve(kWriteBuffer);
}

void WorkFile::Restart() {
    m_buffer.clear();
    m_size = 0;
    m_written = 0;
}

bool WorkFile::AppendRecord(std::string_view record) {
    char header[kMaxLengthBytes];
    std::size_t headerSize = EncodeLength(record.size(), header);
    if (m_buffer.size() + headerSize + record.size() > kWriteBuffer && !Flush())
        return false;
    m_buffer.insert(m_buffer.end(), header, header + headerSize);
    m_size += headerSize + record.size();
    if (record.size() > kWriteBuffer - m_buffer.size())
        return Flush() && WriteOut(record.data(), record.size());
    m_buffer.insert(m_buffer.end(), record.begin(), record.end());
    return true;
}

bool WorkFile::Flush() {
    bool written = WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return written;
}

bool WorkFile::WriteOut(const char* data, std::size_t count) {
    if (count == 0)
        return true;
    if (std::fseek(m_file.get(), static_cast<long>(m_written), SEEK_SET) != 0 ||
        std::fwrite(data, 1, count, m_file.get()) != count)
        return false;
    m_written += count;
    return true;
}

bool WorkFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) {
    return std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, count, m_file.get()) == count;
}

RunReader::RunReader(WorkFile& file, RunExtent extent, std::size_t bufferSize)
    : m_file(&file), m_next(extent.begin), m_end(extent.end),
      m_buffer(std::max<std::size_t>(bufferSize, kMaxLengthBytes)) {}

bool RunReader::Advance() {
    m_position += m_record.size();
    m_record = {};
    if (m_failed || (Unread() == 0 && m_next == m_end))
        return false;
    std::uint64_t length = 0;
    std::size_t headerSize = 0;
    if (Available(kMaxLengthBytes))
        headerSize = DecodeLength(m_buffer.data() + m_position, Unread(), length);
    // A run that ends inside a record, or a length past the run, is a damaged file.
    if (headerSize == 0 || length > Unread() - headerSize + (m_end - m_next)) {
        m_failed = true;
        return false;
    }
    m_position += headerSize;
    if (!Available(length))
        return false;
    m_record = std::string_view(m_buffer.data() + m_position, length);
    return true;
}

// Makes count bytes (or all the run has left, if fewer) readable from the
// position on; false when the file cannot be read.
bool RunReader::Available(std::size_t count) {
    if (Unread() >= count || m_next == m_end)
        return true;
    std::size_t kept = Unread();
    std::memmove(m_buffer.data(), m_buffer.data() + m_position, kept);
    m_position = 0;
    m_filled = kept;
    if (count > m_buffer.size())
        m_buffer.resize(count);
    std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size() - kept, m_end - m_next));
    if (!m_file->ReadAt(m_next, m_buffer.data() + kept, wanted)) {
        m_failed = true;
        return false;
    }
    m_next += wanted;
    m_filled += wanted;
    return true;
}
