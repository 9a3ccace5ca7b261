// The key-option reader: takes the options of sort, uniq and tail from an
// argument scanner, one at a time, where key positions such as "+2.3" and "-4"
// stand among plain letter options.
//
//   "-bf"   gives "b", then "f";
//   "+2b"   gives "+2", then "b": a sign and a digit start a position, which
//           runs over digits and points, and the rest are letters;
//   "-t :"  gives "t :": a letter that takes an argument, standing last in its
//           token, takes the next token;
//   "-t:"   gives "t", then ":": within a token a letter takes no argument.
//
// Only the first letter after a sign must be one of the scanner's option
// letters (others are dropped); the letters after it come back as they are, so
// that their user decides what they mean. A lone "-" or "+" ends the options.
//
// Users put IsOption in the scanner's place of its own test, so that the
// scanner's arguments, file names and validation pass over key positions too.
#pragma once

#include "command/arg_scanner.h"

#include <cstddef>
#include <string>
#include <string_view>

class KeyOptionReader {
  public:
    // The reader starts at the beginning of the scanner's text on its first
    // read, wherever the scanner's cursor stands then.
    explicit KeyOptionReader(ArgScanner& scanner) : m_scanner(scanner) {}

    // The next option text: a key position, a letter, or a letter, a space and
    // its argument (empty when the text ends); null when there are no more.
    // The text lives in the reader until the next call.
    const char* NextKeyOption();

    // A token that begins with "-" or "+" is an option, quoted or not.
    static bool IsOption(const ArgScanner& scanner, std::string_view token);

  private:
    // Takes the next option token into m_letters; false when none is left.
    bool ReadOptionToken();
    bool LettersRemain() const { return m_next < m_letters.size(); }

    ArgScanner& m_scanner;
    bool m_started = false;
    std::string m_letters; // the option token being read, from its sign on
    std::size_t m_next = 0;
    std::string m_result;
};
