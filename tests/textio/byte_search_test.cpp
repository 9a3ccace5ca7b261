// The substring finder at every place a string can stand in texts of every
// length around the sizes it compares at once, against a plain search.
#include "textio/byte_search.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace std::string_literals;

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

// Where the finder says the needle is, as an offset (the text's size for none).
std::size_t FoundAt(const SubstringFinder& finder, const std::string& text) {
    return static_cast<std::size_t>(finder.Find(text.data(), text.data() + text.size()) -
                                    text.data());
}

struct NeedleCase {
    std::string needle;
    bool ignoreCase;
    std::string placed; // what is put into the text (the needle in another case)
};

void PrintTo(const NeedleCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.needle) << " as " << testing::PrintToString(c.placed)
         << (c.ignoreCase ? " ignoring case" : "");
}

class EveryPlace : public testing::TestWithParam<NeedleCase> {};

TEST_P(EveryPlace, FindsTheFirstOccurrence) {
    const NeedleCase& c = GetParam();
    const SubstringFinder finder(c.needle, c.ignoreCase);
    // A filler holding the needle's bytes one by one but never the whole.
    const std::string filler = "xq" + c.needle.substr(0, c.needle.size() / 2) + " " + "\0"s;
    for (std::size_t length = 0; length <= 80; ++length) {
        std::string base;
        while (base.size() < length)
            base += filler;
        base.resize(length);
        for (std::size_t at = 0; at + c.placed.size() <= length; ++at) {
            std::string text = base;
            text.replace(at, c.placed.size(), c.placed);
            const std::string haystack = c.ignoreCase ? Lowered(text) : text;
            const std::size_t expected = haystack.find(c.ignoreCase ? Lowered(c.needle) : c.needle);
            ASSERT_EQ(FoundAt(finder, text), expected == std::string::npos ? text.size() : expected)
                << "length " << length << " at " << at;
        }
        const std::size_t none = base.find(c.needle);
        if (!c.ignoreCase) {
            ASSERT_EQ(FoundAt(finder, base), none == std::string::npos ? base.size() : none);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Needles, EveryPlace,
    testing::Values(NeedleCase{"main", false, "main"}, NeedleCase{"m", false, "m"},
                    NeedleCase{"aaaa", false, "aaaa"}, NeedleCase{"a\0b"s, false, "a\0b"s},
                    NeedleCase{"MaIn", true, "mAiN"}, NeedleCase{"z", true, "Z"},
                    // `@` and a backquote differ only in the bit that folds letters
                    NeedleCase{"a@", true, "A@"}, NeedleCase{"a@", true, "a`"},
                    NeedleCase{std::string(40, 'k') + "!", false, std::string(40, 'k') + "!"}),
                         RowName());

TEST(SubstringFinder, EmptyNeedleIsFoundAtTheStart) {
    const std::string text = "abc";
    EXPECT_EQ(FoundAt(SubstringFinder("", false), text), 0u);
}

TEST(CountByte, CountsAcrossEveryLength) {
    std::string text;
    for (std::size_t length = 0; length < 100; ++length) {
        ASSERT_EQ(CountByte(text.data(), text.data() + text.size(), '\n'),
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        text += length % 3 == 0 ? '\n' : 'x';
    }
}

} // namespace
