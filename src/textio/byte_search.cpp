#include "textio/byte_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A rough likelihood of a byte in text, for choosing the bytes that turn up
// least often: spaces and common letters first, then other letters and
// digits, then punctuation, then everything else.
int Commonness(unsigned char c) {
    constexpr std::string_view kCommon = " etaoinsrhldcumfpgwybvkxjqz";
    const std::size_t rank = kCommon.find(static_cast<char>(LowerAscii(static_cast<char>(c))));
    if (rank != std::string_view::npos)
        return static_cast<int>(2 * (kCommon.size() - rank)) + 8;
    if (c >= '0' && c <= '9')
        return 6;
    if (c >= 0x20 && c < 0x7F)
        return 4;
    return 1;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

SubstringFinder::SubstringFinder(std::string_view needle, bool ignoreCase)
    : m_needle(needle), m_ignoreCase(ignoreCase) {
    if (ignoreCase)
        std::transform(m_needle.begin(), m_needle.end(), m_needle.begin(), LowerAscii);
    auto rarity = [&](std::size_t i) { return Commonness(static_cast<unsigned char>(m_needle[i])); };
    for (std::size_t i = 1; i < m_needle.size(); ++i)
        if (rarity(i) < rarity(m_first))
            m_first = i;
    m_second = m_first;
    for (std::size_t i = 0; i < m_needle.size(); ++i)
        if (i != m_first && m_needle[i] != m_needle[m_first] &&
            (m_second == m_first || rarity(i) < rarity(m_second)))
            m_second = i;
    if (m_second == m_first && m_needle.size() > 1) // every byte is the same
        m_second = m_needle.size() - 1;
}

bool SubstringFinder::EqualAt(const char* at) const {
    if (!m_ignoreCase)
        return std::memcmp(at, m_needle.data(), m_needle.size()) == 0;
    for (std::size_t i = 0; i < m_needle.size(); ++i)
        if (LowerAscii(at[i]) != m_needle[i])
            return false;
    return true;
}

const char* SubstringFinder::FindOneByOne(const char* from, const char* last) const {
    const char first = m_needle[m_first];
    for (const char* at = from; at <= last; ++at) {
        const char c = m_ignoreCase ? LowerAscii(at[m_first]) : at[m_first];
        if (c == first && EqualAt(at))
            return at;
    }
    return last + 1;
}

const char* SubstringFinder::Find(const char* begin, const char* end) const {
    const std::size_t length = m_needle.size();
    if (length == 0)
        return begin;
    if (static_cast<std::size_t>(end - begin) < length)
        return end;
    const char* last = end - length; // the last start with room for the string
    if (length == 1 && !(m_ignoreCase && IsLetter(m_needle[0]))) {
        const void* found = std::memchr(begin, m_needle[0], static_cast<std::size_t>(end - begin));
        return found ? static_cast<const char*>(found) : end;
    }
    const char* at = begin;
#if defined(__SSE2__)
    // A letter whose case is ignored is compared with its 0x20 bit set, which
    // makes its capital the same; other bytes are compared as they are.
    auto fold = [&](std::size_t i) {
        return _mm_set1_epi8(m_ignoreCase && IsLetter(m_needle[i]) ? 0x20 : 0);
    };
    const __m128i firstByte = _mm_set1_epi8(m_needle[m_first]);
    const __m128i secondByte = _mm_set1_epi8(m_needle[m_second]);
    const __m128i firstFold = fold(m_first);
    const __m128i secondFold = fold(m_second);
    auto candidates = [&](const char* p) {
        const __m128i a = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m_first)), firstFold);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m_second)), secondFold);
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, firstByte), _mm_cmpeq_epi8(b, secondByte))));
    };
    // Sixteen starts at a time while all of them have room for the string.
    for (; last - at >= 31; at += 32) {
        unsigned mask = candidates(at) | (candidates(at + 16) << 16);
        for (; mask != 0; mask &= mask - 1) {
            const char* start = at + std::countr_zero(mask);
            if (EqualAt(start))
                return start;
        }
    }
    for (; last - at >= 15; at += 16) {
        for (unsigned mask = candidates(at); mask != 0; mask &= mask - 1) {
            const char* start = at + std::countr_zero(mask);
            if (EqualAt(start))
                return start;
        }
    }
#endif
    const char* found = FindOneByOne(at, last);
    return found <= last ? found : end;
}

std::size_t CountByte(const char* begin, const char* end, char c) {
    std::size_t count = 0;
    const char* at = begin;
#if defined(__SSE2__)
    // Each byte lane counts its matches, up to 255 steps of 16 bytes, before
    // the lanes are summed: one compare and one subtraction per 16 bytes.
    const __m128i wanted = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16) {
        const char* stop = at + 16 * std::min<std::ptrdiff_t>(255, (end - at) / 16);
        __m128i lanes = zero;
        for (; at < stop; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, wanted));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
    }
#endif
    return count + static_cast<std::size_t>(std::count(at, end, c));
}
