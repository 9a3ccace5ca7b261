// Reads a C stream line by line, each line whole whatever its length and with
// the line feed that ended it (the last line may have none), in pieces that
// need not end a line, or block by block where no line logic is needed. Bytes
// are taken as they are, NUL bytes included. The buffer grows only to hold a
// line longer than a block, in place where the host allows (so a long line is
// held once, not once per growth), and shrinks back once such a line is gone.
//
// Offsets count from where the stream stood when the reader was made. A reader
// can go back to an offset it has passed (Seek): within the bytes it still
// holds that costs nothing, elsewhere the stream is positioned anew.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

class LineReader {
  public:
    // The size of one read from the stream.
    static constexpr std::size_t kBlockSize = 256 * 1024;

    explicit LineReader(std::FILE* stream);

    // The next line, valid until the next call; none at the end of the stream,
    // on a read error, or when the line is too long to hold (see Failed).
    std::optional<std::string_view> Next();
    // The bytes not yet handed out, or the next block when none are waiting;
    // valid until the next call; none at the end or on a read error.
    std::optional<std::string_view> NextBlock();
    // Up to `most` whole lines that follow one another, as one piece (at least
    // one line, unless at the end); `taken` tells how many. Valid until the
    // next call; none at the end or on a read error.
    std::optional<std::string_view> NextLines(std::size_t most, std::size_t& taken);
    // The bytes at hand up to the end of the `most`th line among them, or all
    // of them (the start of a line longer than they are, as one piece of it)
    // when fewer lines end there; `taken` tells how many lines the piece ends.
    // The buffer never grows for it. Valid until the next call; none at the
    // end or on a read error.
    std::optional<std::string_view> NextPiece(std::size_t most, std::size_t& taken);
    bool Failed() const { return m_failed; }
    // The failure was a line longer than the memory the reader could get: no
    // part of that line was handed out.
    bool OutOfMemory() const { return m_outOfMemory; }
    // Something was read from the stream.
    bool Started() const { return m_started; }

    // The offset of the next byte Next or NextBlock hands out.
    std::uint64_t Offset() const { return m_bufferOffset + m_begin; }
    // The next read starts at offset; false when the stream cannot be
    // positioned there (a pipe that has moved on, a read error).
    bool Seek(std::uint64_t offset);

  private:
    bool ReadMore();
    bool Resize(std::size_t size);
    char* Data() const { return m_buffer.get(); }

    struct Free {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    std::FILE* m_stream;
    std::unique_ptr<char, Free> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_begin = 0;
    std::size_t m_scanned = 0;
    std::size_t m_end = 0;
    std::uint64_t m_bufferOffset = 0; // the offset of m_buffer[0]
    std::uint64_t m_origin = 0;       // the stream's position at offset 0
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_outOfMemory = false;
    bool m_started = false;
};
