// Find-first / find-next over a directory, with the DOS attribute bits mapped
// onto host files:
//   directory  a directory;
//   hidden     a name beginning with "." (other than "." and "..");
//   read-only  the owner has no write permission;
//   archive    every regular file;
//   system     anything else (devices, sockets, FIFOs, dangling links);
//   volume     never.
// A symbolic link carries the attributes of what it points to; IsLink tells the
// tree walks which entries they must not enter.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr unsigned FA_RDONLY = 0x01;
constexpr unsigned FA_HIDDEN = 0x02;
constexpr unsigned FA_SYSTEM = 0x04;
constexpr unsigned FA_LABEL = 0x08;
constexpr unsigned FA_DIREC = 0x10;
constexpr unsigned FA_ARCH = 0x20;

// The hidden rule: a name that begins with "." and is not "." or "..".
bool DosIsHiddenName(std::string_view name);

// The entry a find call found. Copies are cheap and stay valid after the
// enumeration moves on. Size, date, time and the read-only bit are fetched from
// the file system on first use, so a walk that only needs names and kinds pays
// for nothing more.
class DosFindRecord {
  public:
    struct Listing; // one directory as it was read

    const std::string& Name() const;
    BYTE Attributes() const;
    // True when the attribute byte has no bit outside the mask.
    bool AttributesWithin(unsigned mask) const;
    std::uint64_t Size() const;
    // Last write date and time as DOS words: date = (year - 1980) << 9 | month << 5
    // | day, time = hour << 11 | minute << 5 | second / 2. Years outside 1980-2107
    // are clamped to that range.
    WORD Date() const;
    WORD Time() const;
    bool IsLink() const;

  private:
    friend class DosFind;
    std::shared_ptr<Listing> m_listing;
    std::size_t m_index = 0;
};

// One enumeration. First reads the whole directory once; Next and Rewind then
// work on that reading, so an enumeration costs one pass over the directory
// however it is interleaved with others.
class DosFind {
  public:
    // Starts an enumeration of a typed name of the form [directory/]pattern (both
    // separators, drive prefixes). The pattern matches names without regard to
    // case with "*", "?" and "[...]"; "*.*" matches every name. Entries that are
    // hidden, system or directories are found only when the attribute mask holds
    // that bit; "." and ".." come first, as directories. False when nothing is
    // found or the directory cannot be read and entered.
    bool First(std::string_view name, unsigned attributes);
    bool Next();
    // Starts the same enumeration again from its first entry without reading the
    // directory again.
    bool Rewind();
    const DosFindRecord& Record() const { return m_record; }

  private:
    bool FindFrom(std::size_t index);

    std::string m_pattern;
    unsigned m_attributes = 0;
    DosFindRecord m_record;
};
