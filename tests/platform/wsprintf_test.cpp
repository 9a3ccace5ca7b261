// The window system's formatter.
#include "platform/host/wsprintf.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Formats without the compiler checking the format, so that conversions the
// formatter treats as plain characters can be tried.
std::string Format(const char* format, ...) {
    // Gathers the variadic arguments into a va_list for FormatWindowsText and ends the list before
    // returning the text.
    va_list args;
    va_start(args, format);
    std::string text = FormatWindowsText(format, args);
    va_end(args);
    return text;
}

// got is formatted while the table is built, and the loop then compares it with expected.
struct Case {
    std::string got;
    std::string expected;
};

TEST(WsprintfTest, ConversionsFlagsWidthAndPrecision) {
    // Zero padding puts the sign first, so -42 at width 5 becomes -0042; a minus flag wins over
    // zero padding, so %-05d gives 7 and four spaces; an unknown conversion prints its letter, and
    // a lone trailing % prints nothing.
    const Case cases[] = {
        {Format("%d|%i", -5, 42), "-5|42"},
        {Format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {Format("%.3d|%6.3d|%-05d", 5, -5, 7), "005|  -005|7    "},
        {Format("%u", static_cast<unsigned>(-1)), "4294967295"},
        {Format("%x|%X|%04x", 255, 255, 10), "ff|FF|000a"},
        {Format("%ld|%li", -1234567890123L, 9L), "-1234567890123|9"},
        {Format("%lu|%lx", ULONG_MAX, 0xABCDEFUL), std::to_string(ULONG_MAX) + "|abcdef"},
        {Format("%d", INT_MIN), std::to_string(INT_MIN)},
        {Format("%c|%3c|%-3c|", 'A', 'x', 'y'), "A|  x|y  |"},
        {Format("%s|%6s|%-6s|", "ab", "ab", "ab"), "ab|    ab|ab    |"},
        {Format("%.2s|%5.2s", "abcdef", "abcdef"), "ab|   ab"},
        {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Format("100%%"), "100%"},
        {Format("%q|%"), "q|"},
        // Widths and precisions of strings count characters.
        {Format("%5s|%-4s|%.1s", "éé", "€", "éa"), "   éé|€   |é"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// A 1024-byte buffer takes 1023 bytes plus the terminator; when a two-byte é would end at byte
// 1024 it is dropped whole, so 1022 bytes are written, and the return is the count written.
TEST(WsprintfTest, TheBufferTakesAtMost1023BytesAndNoPartialCharacter) {
    char buffer[1024];
    std::string longText(2000, 'a');
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::strlen(buffer), 1023u);

    std::string endsInTwoBytes = std::string(1022, 'a') + "é";
    EXPECT_EQ(wsprintf(buffer, "%s", endsInTwoBytes.c_str()), 1022);
    EXPECT_EQ(std::string(buffer), std::string(1022, 'a'));

    EXPECT_EQ(wsprintf(buffer, "%s=%d", "n", 3), 3);
    EXPECT_STREQ(buffer, "n=3");
}

// Formatting into a string has no bound, so all 5000 characters come through with the brackets
// around them.
TEST(WsprintfTest, FormattingToAStringHasNoLimit) {
    std::string longText(5000, 'z');
    EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

} // namespace
