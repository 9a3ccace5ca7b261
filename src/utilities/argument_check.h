// The first thing a utility with options does: the scanner checks the whole
// stage text, and an invalid option or redirection is shown as the scanner
// words it.
#pragma once

class ArgScanner;

// True when the stage text is valid; false after showing the scanner's error.
bool ArgumentsValid(ArgScanner& scanner);
