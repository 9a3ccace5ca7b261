// The first thing a utility with options does: the scanner checks the whole
// stage text, and an invalid option or redirection is shown as the scanner
// words it.
#pragma once

#include <string>

class ArgScanner;

// True when the stage text is valid; false after showing the scanner's error.
bool ArgumentsValid(ArgScanner& scanner);

// The options the scanner gives from where it stands on, for utilities whose
// options are plain switches: which letters were given.
class OptionSwitches {
  public:
    explicit OptionSwitches(ArgScanner& scanner);
    bool Has(char letter) const { return m_letters.find(letter) != std::string::npos; }

  private:
    std::string m_letters;
};
