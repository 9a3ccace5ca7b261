// Searches in bytes of text taken by length (a NUL byte is an ordinary byte),
// fast enough to run over a whole block of lines before any line is split off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Finds a string, with or without regard to ASCII case. Two of its bytes (the
// least common ones) are compared at sixteen positions at once, and only where
// both fit is the whole string compared.
class SubstringFinder {
  public:
    SubstringFinder(std::string_view needle, bool ignoreCase);

    // The first occurrence in [begin, end), or end when there is none. The
    // empty string is found at begin.
    const char* Find(const char* begin, const char* end) const;

  private:
    bool EqualAt(const char* at) const;
    // The first occurrence whose start lies in [from, last], by one position
    // at a time; last + 1 when there is none.
    const char* FindOneByOne(const char* from, const char* last) const;

    std::string m_needle; // lowered when case is ignored
    bool m_ignoreCase;
    std::size_t m_first = 0;  // the positions of the two bytes compared first
    std::size_t m_second = 0;
};

// The number of bytes equal to c in [begin, end).
std::size_t CountByte(const char* begin, const char* end, char c);

// ASCII lower case (other bytes unchanged).
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
