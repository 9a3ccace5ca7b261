/*
 * Walks the scanner's raw tokens, keeping one option token at a time in m_letters, with m_next as
 * the index of its next unread character, and hands out one option text per NextKeyOption call in
 * m_result. The first call restarts the scanner, so reading begins at the start of its text.
 */
#include "command/key_option_reader.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSign(char c) {
    return c == '-' || c == '+';
}

} // namespace

bool KeyOptionReader::IsOption(const ArgScanner&, std::string_view token) {
    return !token.empty() && IsSign(token[0]);
}

bool KeyOptionReader::ReadOptionToken() {
    while (const char* token = m_scanner.NextRawToken()) {
        if (IsOption(m_scanner, token)) {
            m_letters = token;
            // A lone "-" or "+" leaves no letters after this, which NextKeyOption takes as the end
            // of the options.
            m_next = 1; // past the sign
            return true;
        }
    }
    return false;
}

const char* KeyOptionReader::NextKeyOption() {
    if (!m_started) {
        m_started = true;
        m_scanner.Restart();
    }
    bool position = false;
    for (;;) {
        if (LettersRemain()) {
            m_result.assign(1, m_letters[m_next++]);
            break;
        }
        if (!ReadOptionToken() || !LettersRemain())
            return nullptr; // no more options, or a lone sign ends them
        // Index 1 exists here because LettersRemain held with m_next at 1. The position keeps its
        // sign: "+2.3b" gives "+2.3" and leaves m_next on "b".
        if (IsDigit(m_letters[1])) {
            std::size_t end = 1;
            while (end < m_letters.size() && (IsDigit(m_letters[end]) || m_letters[end] == '.'))
                ++end;
            m_result.assign(m_letters, 0, end);
            m_next = end;
            position = true;
            break;
        }
        // An unknown first letter is dropped. The loop then returns the token's later letters
        // unchecked, and reads another token only when none remain.
        char letter = m_letters[m_next++];
        if (m_scanner.IsOptionLetter(letter)) {
            m_result.assign(1, letter);
            break;
        }
    }
    // Only a letter that ends its token can take the next token as argument.
    if (!position && !LettersRemain() && m_scanner.TakesArgument(m_result[0])) {
        m_result += ' ';
        if (const char* argument = m_scanner.NextRawToken())
            m_result += argument;
    }
    return m_result.c_str();
}
