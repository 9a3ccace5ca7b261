// The window system's formatter: a small printf with the conversions and flags
// the program's windows use, written for UTF-8 text.
#include "platform/host/wsprintf.h"

#include <algorithm>
#include <cstring>

namespace {

// The text written to the caller's buffer is cut to 1023 bytes plus the NUL, so wvsprintf writes
// at most 1024 bytes.
constexpr std::size_t kBufferLimit = 1024;

// How one conversion is laid out: flags, width, precision and size.
struct Field {
    bool leftAlign = false;
    bool zeroPad = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
    bool isLong = false;
};

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of bytes that the first count characters of text take.
std::size_t BytesOfCharacters(const char* text, std::size_t length, std::size_t count) {
    // Example: "héllo" with count 2 gives 3, the bytes of "hé"; the loop stops at the lead byte of
    // the first character past the count.
    std::size_t bytes = 0;
    for (; bytes < length; ++bytes)
        if (!IsContinuationByte(text[bytes]) && count-- == 0)
            break;
    return bytes;
}

std::size_t CharacterCount(const char* text, std::size_t length) {
    return static_cast<std::size_t>(
        std::count_if(text, text + length, [](char c) { return !IsContinuationByte(c); }));
}

void AppendPadded(std::string& out, const Field& field, const char* text, std::size_t length,
                  std::size_t cells) {
    // Width is compared with characters rather than bytes, so a two-byte character pads like any
    // other single character.
    std::size_t padding = field.width > cells ? field.width - cells : 0;
    if (!field.leftAlign)
        out.append(padding, ' ');
    out.append(text, length);
    if (field.leftAlign)
        out.append(padding, ' ');
}

void AppendString(std::string& out, const Field& field, const char* text) {
    // A null string prints "(null)" instead of being read.
    if (text == nullptr)
        text = "(null)";
    std::size_t length = std::strlen(text);
    // Precision counts characters, so the cut never splits a UTF-8 sequence.
    if (field.hasPrecision)
        length = BytesOfCharacters(text, length, field.precision);
    AppendPadded(out, field, text, length, CharacterCount(text, length));
}

// Digits of a magnitude, with the sign in front: the precision is the least
// number of digits, and zero padding (without '-' or a precision) fills the
// width between the sign and the digits.
void AppendNumber(std::string& out, const Field& field, bool negative, unsigned long magnitude,
                  unsigned base, bool upper) {
    const char* digitChars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits are stored lowest first and copied out in reverse; 32 places hold any unsigned long
    // in base 10 or 16.
    char digits[32];
    std::size_t count = 0;
    do {
        digits[count++] = digitChars[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    std::size_t zeros = field.hasPrecision && field.precision > count ? field.precision - count : 0;
    std::size_t length = (negative ? 1 : 0) + zeros + count;
    // Example: %05d with -42: the bare text "-42" is 3 long, so 2 zeros go after the sign, giving
    // "-0042". With '-' or a precision, the width is filled with spaces instead.
    if (field.zeroPad && !field.leftAlign && !field.hasPrecision && field.width > length) {
        zeros += field.width - length;
        length = field.width;
    }
    std::string text;
    text.reserve(length);
    if (negative)
        text += '-';
    text.append(zeros, '0');
    while (count > 0)
        text += digits[--count];
    AppendPadded(out, field, text.data(), text.size(), text.size());
}

// Advances p past the digits; no digits give 0, which means no width or a zero precision.
std::size_t ReadNumber(const char*& p) {
    std::size_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<std::size_t>(*p++ - '0');
    return value;
}

} // namespace

std::string FormatWindowsText(LPCSTR format, va_list args) {
    std::string out;
    if (format == nullptr)
        return out;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            // Text up to the next '%' is copied in one run.
            const char* next = std::strchr(p, '%');
            std::size_t run = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, run);
            p += run;
            continue;
        }
        ++p;
        Field field;
        for (;; ++p) {
            if (*p == '-')
                field.leftAlign = true;
            else if (*p == '0')
                field.zeroPad = true;
            else
                break;
        }
        field.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            field.hasPrecision = true;
            field.precision = ReadNumber(p);
        }
        if (*p == 'l') {
            field.isLong = true;
            ++p;
        }
        // "%%" and any unknown letter fall to the default and print that character without taking
        // an argument; a '%' ending the format is dropped.
        char conversion = *p;
        if (conversion == '\0')
            break;
        ++p;
        switch (conversion) {
        case 's':
            AppendString(out, field, va_arg(args, const char*));
            break;
        case 'c': {
            // A char argument arrives promoted to int through the ellipsis.
            char c = static_cast<char>(va_arg(args, int));
            AppendPadded(out, field, &c, 1, 1);
            break;
        }
        case 'd':
        case 'i': {
            long value = field.isLong ? va_arg(args, long) : va_arg(args, int);
            // Negating in unsigned arithmetic gives the magnitude of every long, the most negative
            // one included.
            unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                                : static_cast<unsigned long>(value);
            AppendNumber(out, field, value < 0, magnitude, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long value =
                field.isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
            AppendNumber(out, field, false, value, conversion == 'u' ? 10 : 16, conversion == 'X');
            break;
        }
        default:
            out += conversion;
            break;
        }
    }
    return out;
}

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
    if (buffer == nullptr)
        return 0;
    std::string text = FormatWindowsText(format, args);
    std::size_t length = text.size();
    if (length > kBufferLimit - 1) {
        length = kBufferLimit - 1;
        // text[length] is the first byte cut off; while it continues a character the cut moves
        // back, so a character straddling the limit is dropped whole.
        while (length > 0 && IsContinuationByte(text[length]))
            --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    // The answer is the number of bytes written, without the NUL.
    return static_cast<int>(length);
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int length = wvsprintf(buffer, format, args);
    va_end(args);
    return length;
}
