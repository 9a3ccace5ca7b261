// The record order: field positions, key extraction and comparison rules.
#include "sortengine/record_order.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Tests only care about the sign of a comparison, so any negative result becomes -1, zero stays 0
// and any positive result becomes 1; for -7 the expression is 0 - 1 = -1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Only the four positions are set, and the key's order, fold and ignore-blanks settings are left
// as they are; a test below shows that unset settings follow the engine's.
SortKey Key(int startField, int startOffset, int endField, int endOffset) {
    SortKey key;
    key.startField = startField;
    key.startOffset = startOffset;
    key.endField = endField;
    key.endOffset = endOffset;
    return key;
}

// The expected value is the offset in the text where the field after n fields begins, or -1 when
// the text runs out before that field starts.
struct FieldCase {
    const char* text;
    int n;
    char separator;
    std::ptrdiff_t expected;
};

TEST(FieldPositionTest, FindsTheStartOfTheFieldAfterNFields) {
    // For "  a b\n" with n=1, the two leading spaces are skipped, field "a" is passed, and the
    // separator at offset 3 is stepped over, so the field begins at offset 4.
    const FieldCase cases[] = {
        {"", 0, ' ', 0},        {"", 1, ' ', -1},
        {"a b\n", 0, ' ', 0},   {"a b\n", 1, ' ', 2},
        {"a b\n", 2, ' ', -1},  // skipping the last field: no such key
        {"a\n", 1, ' ', -1},    // a one-field record has no second field
        {"a  b\n", 1, ' ', 2},  // extra separators belong to the next field
        {"  a b\n", 1, ' ', 4}, // leading separators are skipped
        {"a b", 1, ' ', 2},     // no line end needed
        {"a ", 1, ' ', -1},     // the end is reached inside the step
        {"a:b:c\n", 2, ':', 4}, {"a:b:c\n", 3, ':', -1},
        {"a\tb\n", 1, ' ', -1}, // a tab is no separator unless chosen
        {"a\tb\n", 1, '\t', 2}, {"a b c d\n", 100, ' ', -1},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(FieldPosition(c.text, c.n, c.separator), c.expected)
            << '"' << c.text << "\" n=" << c.n;
}

// The expected value is only a sign, and each case is also run with the records swapped, so a case
// holds in both directions.
struct CompareCase {
    const char* name;
    RecordOrder order;
    std::string a;
    std::string b;
    int expected; // sign
};

// The separator defaults to a space, which the field cases show is the only separator unless
// another one is chosen; a tab counts only when it is the separator.
RecordOrder WithKeys(std::vector<SortKey> keys, char separator = ' ') {
    RecordOrder order;
    order.keys = std::move(keys);
    order.separator = separator;
    return order;
}

// With no keys the whole record is compared, line end included. The fold cases agree with small
// letters being compared as capitals: 'a' as 65 goes before '_' at 95, while '{' at 123 stays
// after 'z'.
RecordOrder Whole(char direction, int fold, int ignoreBlanks) {
    RecordOrder order;
    order.order = direction;
    order.fold = fold;
    order.ignoreBlanks = ignoreBlanks;
    return order;
}

TEST(RecordOrderTest, ComparesAsTheRulesSay) {
    // This key spans the second field and brings its own descending order, so only the second key
    // of "descending second key" is reversed.
    SortKey descendingSecond = Key(1, 0, 2, 0);
    descendingSecond.order = 'd';
    SortKey blanksSecond = Key(1, 0, 2, 0);
    blanksSecond.ignoreBlanks = 1;
    // Here the engine itself is descending, to show that a missing key still sorts first in that
    // direction.
    RecordOrder descendingEngine = WithKeys({Key(1, 0, 0, 0)});
    descendingEngine.order = 'd';

    // Worked example for "start offset": Key(1, 2, 0, 0) starts two bytes into the second field,
    // so "x abz\n" gives "z\n" and "y bay\n" gives "y\n", and 'z' is greater, so the sign is 1.
    const CompareCase cases[] = {
        {"plain bytes", Whole('a', 0, 0), "abc\n", "abd\n", -1},
        {"line end takes part", Whole('a', 0, 0), "abc\n", "abcd\n", -1},
        {"no line end sorts first", Whole('a', 0, 0), "abc", "abc\n", -1},
        {"bytes are unsigned", Whole('a', 0, 0), "z\n", "\x80\n", -1},
        {"byte 127 is an ordinary byte", Whole('a', 0, 0), "~\n", "\x7f\n", -1},
        {"byte 127 below 128", Whole('a', 0, 0), "\x7f\n", "\x80\n", -1},
        {"NUL bytes count", Whole('a', 0, 0), std::string("a\0b\n", 4), std::string("a\0c\n", 4),
         -1},
        {"upper case first", Whole('a', 0, 0), "Apple\n", "apple\n", -1},
        {"fold makes them equal", Whole('a', 1, 0), "Apple\n", "apple\n", 0},
        {"fold: underscore after letters", Whole('a', 1, 0), "a\n", "_\n", -1},
        {"no fold: underscore before small letters", Whole('a', 0, 0), "_\n", "a\n", -1},
        {"fold touches letters only", Whole('a', 1, 0), "[\n", "{\n", -1},
        {"fold at the last letter", Whole('a', 1, 0), "zebra\n", "ZEBRA\n", 0},
        {"fold: z before the brace after it", Whole('a', 1, 0), "z\n", "{\n", -1},
        {"descending", Whole('d', 0, 0), "abc\n", "abd\n", 1},
        {"blanks count without ignore", Whole('a', 0, 0), "  b\n", "a\n", -1},
        {"ignore blanks, spaces and tabs", Whole('a', 0, 1), " \t b\n", "a\n", 1},
        {"missing key sorts first", WithKeys({Key(1, 0, 0, 0)}), "abc\n", "a b\n", -1},
        {"missing key first even descending", descendingEngine, "abc\n", "a b\n", -1},
        {"both missing are equal, later keys unread", WithKeys({Key(3, 0, 0, 0), Key(0, 0, 0, 0)}),
         "a\n", "b\n", 0},
        {"key to the end of the record", WithKeys({Key(1, 0, 0, 0)}), "z a\n", "a b\n", -1},
        {"second :-field with its separator", WithKeys({Key(1, 0, 2, 0)}, ':'), "z:b:a\n",
         "a:b:z\n", 0},
        {"a record without the end field lacks the key", WithKeys({Key(1, 0, 2, 0)}, ':'),
         "z:b:a\n", "a:b\n", 1},
        {"start offset", WithKeys({Key(1, 2, 0, 0)}), "x abz\n", "y bay\n", 1},
        {"offset past the end gives an empty key", WithKeys({Key(1, 9, 0, 0)}), "x ab\n", "y a\n",
         0},
        {"no start field: offset ignored", WithKeys({Key(0, 2, 0, 0)}), "ab\n", "ba\n", -1},
        {"end offset", WithKeys({Key(0, 0, 1, 1)}), "a xz\n", "a xa\n", 0},
        {"second key decides", WithKeys({Key(0, 0, 1, 0), Key(1, 0, 0, 0)}), "k b\n", "k a\n", 1},
        {"descending second key", WithKeys({Key(0, 0, 1, 0), descendingSecond}), "k a 1\n",
         "k b 0\n", 1},
        // With ignore blanks the key starts after the blanks but keeps its span,
        // so here it reads "ab c" against "ab ".
        {"ignore blanks keeps the span", WithKeys({blanksSecond}), "x  ab cd\n", "x ab ce\n", 1},
        {"without ignore blanks the blank counts", WithKeys({Key(1, 0, 2, 0)}), "x  ab cd\n",
         "x ab ce\n", -1},
    };
    // Running each pair both ways checks that Compare is antisymmetric, which a sort over these
    // records depends on.
    for (const CompareCase& c : cases) {
        EXPECT_EQ(Sign(c.order.Compare(c.a, c.b)), c.expected) << c.name;
        EXPECT_EQ(Sign(c.order.Compare(c.b, c.a)), -c.expected) << c.name << " (swapped)";
    }
}

// A key with no settings of its own takes fold and order from the engine. Once the key sets fold 0
// and order 'a', 'a' (97) sorts after 'A' (65), so "apple" is now greater.
TEST(RecordOrderTest, UnsetKeySettingsFollowTheEngine) {
    RecordOrder order = WithKeys({Key(0, 0, 0, 0)});
    order.fold = 1;
    order.order = 'd';
    EXPECT_EQ(order.Compare("apple\n", "APPLE\n"), 0);
    EXPECT_GT(order.Compare("a\n", "b\n"), 0);
    order.keys[0].fold = 0;
    order.keys[0].order = 'a';
    EXPECT_GT(order.Compare("apple\n", "APPLE\n"), 0);
    EXPECT_LT(order.Compare("a\n", "b\n"), 0);
}

// The prefix and the first units are shortcuts: they must order the records as
// the full comparison does, under every combination of settings.
TEST(RecordOrderTest, PrefixesAgreeWithTheFullComparison) {
    // A fixed seed makes any failing trial repeat exactly.
    std::mt19937 random(7);
    // The alphabet holds the bytes the earlier cases probe: both separators, tab, line end, 127,
    // high bytes and NUL.
    const std::string alphabet = std::string("aAbB_ :\t\n\x7f\x80\xff") + std::string(1, '\0');
    auto randomText = [&] {
        std::string text;
        int length = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() -
                                                                               1)(random)];
        return text;
    };
    // The range runs from 0 to limit inclusive, so pick(1) is a coin flip and pick(3) takes one of
    // four values.
    auto pick = [&](int limit) { return std::uniform_int_distribution<int>(0, limit)(random); };
    for (int trial = 0; trial < 300; ++trial) {
        RecordOrder order;
        order.separator = pick(1) ? ' ' : ':';
        order.order = pick(1) ? 'a' : 'd';
        order.fold = pick(1);
        order.ignoreBlanks = pick(1);
        // Between zero and two keys are chosen, and zero keys means whole-record comparison.
        for (int k = pick(2); k > 0; --k) {
            // The positions are kept small against texts of up to 12 bytes, so missing fields and
            // offsets past the end come up often.
            SortKey key = Key(pick(2), pick(3), pick(3), pick(3));
            // Each key setting is left unset half the time, so settings inherited from the engine
            // are covered as well.
            if (pick(1))
                key.order = pick(1) ? 'a' : 'd';
            if (pick(1))
                key.fold = pick(1);
            if (pick(1))
                key.ignoreBlanks = pick(1);
            order.keys.push_back(key);
        }
        for (int pair = 0; pair < 200; ++pair) {
            std::string a = randomText();
            // One pair in four compares a record with itself, so equal results are tested too.
            std::string b = pick(3) == 0 ? a : randomText();
            int full = Sign(order.Compare(a, b));
            // ComparePrefixed gets each record's Prefix together with the record, and it must give
            // the same sign as Compare.
            int shortcut = Sign(order.ComparePrefixed(order.Prefix(a), a, order.Prefix(b), b));
            ASSERT_EQ(shortcut, full) << "trial " << trial << ": \"" << a << "\" vs \"" << b << '"';
            auto unitA = order.FirstUnit(a);
            auto unitB = order.FirstUnit(b);
            // FirstUnit may yield nothing, so CompareWithUnits is checked only when both records
            // have a unit.
            if (unitA && unitB) {
                int withUnits = Sign(order.CompareWithUnits(order.Prefix(a), *unitA, a,
                                                            order.Prefix(b), *unitB, b));
                ASSERT_EQ(withUnits, full) << "trial " << trial << ": units of \"" << a
                                           << "\" vs \"" << b << '"';
            }
        }
    }
}

} // namespace
