/*
 * Checks stage arguments with the scanner, showing its error text on failure, and records given
 * option letters.
 */
#include "utilities/argument_check.h"

#include "command/arg_scanner.h"
#include "command/executor.h"
#include "output/messages.h"

#include <string>

bool ArgumentsValid(ArgScanner& scanner) {
    if (scanner.Validate())
        return true;
    std::string message;
    ArgScanner::ErrorRange range;
    scanner.GetError(message, range);
    ShowError(MessageOwner(), "%s", message.c_str());
    return false;
}

OptionSwitches::OptionSwitches(ArgScanner& scanner) {
    // Only each option's first character counts; a repeated letter is stored again, which Has
    // ignores.
    while (const char* option = scanner.NextOption())
        m_letters += option[0];
}
