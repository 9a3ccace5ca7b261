// The sort engine's work files: sorted runs of records, written one after the
// other and read back run by run. A record is stored as its length (seven bits
// a byte, low bits first, the top bit set on every byte but the last) followed by
// its bytes, so records of any length and content come back as they went in and
// a run ends where its byte range ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where one run lies in its work file.
struct RunExtent {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

class WorkFile {
  public:
    // Creates the file at path (which must not exist yet); none when that fails.
    static std::unique_ptr<WorkFile> Create(const std::string& path);

    // Appending starts again at the beginning of the file.
    void Restart();
    // Appends a record; false when the file cannot take it (disk full, I/O error).
    bool AppendRecord(std::string_view record);
    // Writes out what is buffered; false on a write error.
    bool Flush();
    // Bytes appended since the last Restart, buffered ones included.
    std::uint64_t Size() const { return m_size; }
    // Reads count bytes at offset into buffer; false unless all of them came.
    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t count);

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    explicit WorkFile(std::FILE* file);
    bool WriteOut(const char* data, std::size_t count);

    std::unique_ptr<std::FILE, Closer> m_file;
    std::vector<char> m_buffer;
    std::uint64_t m_size = 0;
    std::uint64_t m_written = 0;
};

// Reads the records of one run in order through a buffer of its own, which grows
// only for a record longer than the buffer.
class RunReader {
  public:
    RunReader(WorkFile& file, RunExtent extent, std::size_t bufferSize);

    // Moves to the next record (the first one on the first call); false at the
    // end of the run or when the file cannot be read (see Failed).
    bool Advance();
    // The current record; valid until the next Advance.
    std::string_view Record() const { return m_record; }
    bool Failed() const { return m_failed; }

  private:
    bool Available(std::size_t count);
    std::size_t Unread() const { return m_filled - m_position; }

    WorkFile* m_file;
    std::uint64_t m_next;
    std::uint64_t m_end;
    std::vector<char> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_filled = 0;
    std::string_view m_record;
    bool m_failed = false;
};
