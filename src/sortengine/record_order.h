// The order in which the sort engine puts text records: by the whole record or by
// up to five key fields, each ascending or descending, with letters folded or
// not and leading blanks skipped or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One key field. A key runs from the start position to the end position of a
// record; each position is "skip this many fields, then this many characters".
// A field count of 0 means the start (or the end) of the record, and then the
// character offset does not apply. Settings left unset follow the engine's.
struct SortKey {
    std::uint64_t startField = 0;
    std::uint64_t startOffset = 0;
    std::uint64_t endField = 0;
    std::uint64_t endOffset = 0;
    std::optional<char> order;
    std::optional<int> fold;
    std::optional<int> ignoreBlanks;
};

// The index where field n + 1 of text starts (fields counted from 1, separated
// by separator), or -1 when text has no such field. Leading separators of a field
// are skipped, and one separator after it; further separators belong to the next
// field. n = 0 gives 0.
std::ptrdiff_t FieldPosition(std::string_view text, std::uint64_t n, char separator);

// Byte-wise comparison, bytes unsigned, a proper prefix first; with fold, only
// a-z are taken as A-Z. Negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b, bool fold);

struct RecordOrder {
    static constexpr int kMaxKeys = 5;

    char separator = ' ';
    char order = 'a';
    int fold = 0;
    int ignoreBlanks = 0;
    std::vector<SortKey> keys;

    // Negative, 0 or positive as a sorts before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;

    // A number that orders records as Compare does wherever two numbers differ,
    // so that most comparisons of a sort never touch the records themselves.
    // Equal numbers say nothing, except kKeyMissing: records whose first key is
    // missing compare equal.
    static constexpr std::uint64_t kKeyMissing = 0;
    std::uint64_t Prefix(std::string_view record) const { return PrefixOfUnit(FirstUnit(record)); }
    // The part of a record its first key compares (without keys the record,
    // past its leading blanks with ignore blanks); none when the key is missing.
    std::optional<std::string_view> FirstUnit(std::string_view record) const;
    std::uint64_t PrefixOfUnit(std::optional<std::string_view> unit) const;
    // Compare, given both records' prefixes.
    int ComparePrefixed(std::uint64_t prefixA, std::string_view a, std::uint64_t prefixB,
                        std::string_view b) const {
        if (prefixA != prefixB)
            return prefixA < prefixB ? -1 : 1;
        return prefixA == kKeyMissing ? 0 : Compare(a, b);
    }
    // Compare, given both records' prefixes and first units: records whose
    // first units differ are told apart without looking for their fields again.
    int CompareWithUnits(std::uint64_t prefixA, std::string_view unitA, std::string_view a,
                         std::uint64_t prefixB, std::string_view unitB, std::string_view b) const;

  private:
    bool Descending(const SortKey& key) const { return key.order.value_or(order) == 'd'; }
    bool Folded(const SortKey& key) const { return key.fold.value_or(fold) != 0; }
    bool SkipsBlanks(const SortKey& key) const {
        return key.ignoreBlanks.value_or(ignoreBlanks) != 0;
    }
    // The text of a key in a record; none when the record lacks the key's fields.
    std::optional<std::string_view> KeyText(std::string_view record, const SortKey& key) const;
};
