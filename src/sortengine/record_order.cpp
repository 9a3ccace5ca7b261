#include "sortengine/record_order.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

unsigned char FoldedByte(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Walks from index i over n fields as FieldPosition does: the index reached, or
// -1 when the text ends first.
std::ptrdiff_t SkipFields(std::string_view text, std::size_t i, std::uint64_t n, char separator) {
    for (std::uint64_t counted = 0; counted < n; ++counted) {
        while (i < text.size() && text[i] == separator)
            ++i;
        while (i < text.size() && text[i] != separator)
            ++i;
        // A field that runs into the end of the text is the last one: there is
        // nothing after it to start a key at.
        if (++i >= text.size())
            return -1;
    }
    return static_cast<std::ptrdiff_t>(i);
}

// A position moved on by a character offset, no further than the record's end.
std::size_t Advance(std::size_t position, std::uint64_t offset, std::size_t end) {
    return offset >= end - position ? end : position + static_cast<std::size_t>(offset);
}

} // namespace

std::ptrdiff_t FieldPosition(std::string_view text, std::uint64_t n, char separator) {
    return SkipFields(text, 0, n, separator);
}

int CompareText(std::string_view a, std::string_view b, bool fold) {
    std::size_t common = std::min(a.size(), b.size());
    if (fold) {
        for (std::size_t i = 0; i < common; ++i) {
            int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
            if (difference != 0)
                return difference;
        }
    } else if (common > 0) {
        int result = std::memcmp(a.data(), b.data(), common);
        if (result != 0)
            return result < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::optional<std::string_view> RecordOrder::KeyText(std::string_view record,
                                                     const SortKey& key) const {
    std::ptrdiff_t startField = SkipFields(record, 0, key.startField, separator);
    if (startField < 0)
        return std::nullopt;
    std::size_t start = 0;
    if (key.startField != 0)
        start = Advance(static_cast<std::size_t>(startField), key.startOffset, record.size());
    std::size_t end = record.size();
    if (key.endField != 0) {
        // The end field is found from the start field on when it lies behind it.
        std::ptrdiff_t endField =
            key.endField >= key.startField
                ? SkipFields(record, static_cast<std::size_t>(startField),
                             key.endField - key.startField, separator)
                : SkipFields(record, 0, key.endField, separator);
        if (endField < 0)
            return std::nullopt;
        end = Advance(static_cast<std::size_t>(endField), key.endOffset, record.size());
    }
    std::size_t span = end > start ? end - start : 0;
    // Skipping blanks moves the key without shortening it: it keeps its span.
    std::string_view rest = record.substr(start);
    if (SkipsBlanks(key))
        rest = SkipBlanks(rest);
    return rest.substr(0, span);
}

int RecordOrder::Compare(std::string_view a, std::string_view b) const {
    if (keys.empty()) {
        if (ignoreBlanks != 0) {
            a = SkipBlanks(a);
            b = SkipBlanks(b);
        }
        int result = CompareText(a, b, fold != 0);
        return order == 'd' ? -result : result;
    }
    for (const SortKey& key : keys) {
        auto keyA = KeyText(a, key);
        auto keyB = KeyText(b, key);
        // A missing key sorts first whatever the order, and two records that
        // both lack it are equal: the later keys are not looked at.
        if (!keyA || !keyB)
            return keyA ? 1 : (keyB ? -1 : 0);
        int result = CompareText(*keyA, *keyB, Folded(key));
        if (result != 0)
            return Descending(key) ? -result : result;
    }
    return 0;
}

std::optional<std::string_view> RecordOrder::FirstUnit(std::string_view record) const {
    if (!keys.empty())
        return KeyText(record, keys.front());
    return ignoreBlanks != 0 ? SkipBlanks(record) : record;
}

std::uint64_t RecordOrder::PrefixOfUnit(std::optional<std::string_view> unit) const {
    if (!unit)
        return kKeyMissing;
    bool folded = keys.empty() ? fold != 0 : Folded(keys.front());
    bool descending = keys.empty() ? order == 'd' : Descending(keys.front());
    // The top byte sets present keys above missing ones; the seven bytes below
    // hold the unit's first bytes, padded with 0 (a shorter unit sorts first),
    // inverted when descending.
    std::uint64_t prefix = 1;
    for (std::size_t i = 0; i < 7; ++i) {
        unsigned char byte = 0;
        if (i < unit->size())
            byte = folded ? FoldedByte((*unit)[i]) : static_cast<unsigned char>((*unit)[i]);
        prefix = prefix << 8 | (descending ? 0xFFu - byte : byte);
    }
    return prefix;
}

int RecordOrder::CompareWithUnits(std::uint64_t prefixA, std::string_view unitA,
                                  std::string_view a, std::uint64_t prefixB,
                                  std::string_view unitB, std::string_view b) const {
    if (prefixA != prefixB || prefixA == kKeyMissing)
        return ComparePrefixed(prefixA, a, prefixB, b);
    bool folded = keys.empty() ? fold != 0 : Folded(keys.front());
    bool descending = keys.empty() ? order == 'd' : Descending(keys.front());
    int result = CompareText(unitA, unitB, folded);
    if (result != 0)
        return descending ? -result : result;
    // The first units are equal: only later keys can tell the records apart.
    return keys.size() > 1 ? Compare(a, b) : 0;
}
