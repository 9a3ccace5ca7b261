/*
 * Splits one command line into tokens on a single shared cursor and derives options, plain
 * arguments, redirection names and a validation verdict from them. ReadToken and ReadQuoted are
 * the only readers of the text. NextRawToken chooses between them and sets the quoted flag that
 * IsOption and IsOperator test, so each test must follow the read of the token it examines.
 * NextArgument and NextOption keep their own progress flags but both use m_cluster, while
 * InputName, OutputName and Validate restart the cursor themselves. FileArgScanner wraps
 * NextArgument with wildcard expansion through a PathLister, and the two lead scanners widen
 * IsOption to tokens that open with a lead character.
 */
#include "command/arg_scanner.h"

#include "command/dir_lister.h"
#include "platform/host/temp_dir.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by error code minus one: Validate records codes 1 to 6, and GetError turns code 3 into
// the third message.
constexpr std::array<const char*, 6> kErrorMessages = {
    "Invalid command",
    "Invalid option for this command",
    "Option must be followed by option argument",
    "Multiple redirection of standard input",
    "Multiple redirection of standard output",
    "Name must follow redirection operator",
};

// Either quote kind opens a quoted token, which ReadQuoted closes only at the same kind.
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

} // namespace

// Delegates with no lead characters, so IsLeadCharacter is false for every character.
ArgScanner::ArgScanner(std::string_view text, std::string_view optionLetters)
    : ArgScanner(text, optionLetters, {}) {}

ArgScanner::ArgScanner(std::string_view text, std::string_view optionLetters,
                       std::string_view leads)
    : m_text(text), m_optionLetters(optionLetters), m_leads(leads) {}

ArgScanner::~ArgScanner() = default;

// The quoted flag is cleared because ReadToken never sets it, so IsOption and IsOperator treat the
// command word as unquoted.
const char* ArgScanner::Restart() {
    m_cursor = 0;
    m_quoted = false;
    return ReadToken(" ");
}

// Example with delimiters " " on "  ab c": the two spaces are skipped, "ab" is collected, the
// space after it is consumed and the cursor is left on "c".
const char* ArgScanner::ReadToken(std::string_view delimiters) {
    // Saved before any delimiter is skipped, so UnreadToken puts the cursor back in front of them.
    m_mark = m_cursor;
    m_token.clear();
    while (m_cursor < m_text.size()) {
        char c = m_text[m_cursor++];
        if (delimiters.find(c) != std::string_view::npos) {
            bool kept = m_keepQuotes && IsQuote(c);
            // A delimiter before any character is skipped, unless it is a kept quote, which then
            // opens the token and records where it starts.
            if (m_token.empty()) {
                if (kept) {
                    m_tokenStart = m_cursor - 1;
                    m_token += c;
                }
                continue;
            }
            // A delimiter after characters ends the token and is consumed; a kept quote is
            // appended to the token first.
            if (kept)
                m_token += c;
            break;
        }
        if (m_token.empty())
            m_tokenStart = m_cursor - 1;
        m_token += c;
    }
    // The token is empty only when the text ran out before any character, the one case that gives
    // null.
    return m_token.empty() ? nullptr : m_token.c_str();
}

// A quoted token is read from its quote on, never first as a plain token and
// then again: a run of quotes costs one pass, not one pass per token.
const char* ArgScanner::NextRawToken() {
    m_quoted = false;
    // Spaces are skipped here only to see whether the token opens with a quote; otherwise
    // ReadToken skips them itself.
    std::size_t first = m_text.find_first_not_of(' ', m_cursor);
    if (first != std::string::npos && IsQuote(m_text[first])) {
        m_quoted = true;
        m_cursor = first;
        return ReadQuoted(m_text[first]);
    }
    return ReadToken(" ");
}

// A quoted token always counts, even when empty: "" is an empty argument and
// does not swallow the text after it.
const char* ArgScanner::ReadQuoted(char quote) {
    // The mark is the opening quote, so UnreadToken rereads the whole quoted token.
    m_mark = m_cursor;
    m_tokenStart = m_cursor;
    ++m_cursor;
    m_token.clear();
    if (m_keepQuotes)
        m_token += quote;
    std::size_t close = m_text.find(quote, m_cursor);
    // With no closing quote the rest of the text is the token and the cursor goes to the end: the
    // text 'a b gives a b.
    if (close == std::string::npos) {
        m_token.append(m_text, m_cursor);
        m_cursor = m_text.size();
    } else {
        m_token.append(m_text, m_cursor, close - m_cursor);
        if (m_keepQuotes)
            m_token += quote;
        // The cursor stops just past the closing quote, so a character right after it starts the
        // next token: "a"b gives a, then b.
        m_cursor = close + 1;
    }
    return m_token.c_str();
}

void ArgScanner::UnreadToken() {
    m_cursor = m_mark;
}

const char* ArgScanner::NextArgument() {
    // Only the first call restarts, so the command word is consumed and never returned. Later
    // calls continue from the cursor wherever InputName, OutputName or NextOption left it.
    if (m_firstArgument) {
        m_firstArgument = false;
        m_optionCameLast = false;
        m_operatorCameLast = false;
        Restart();
    }
    // Example with option letters "n ": cmd -n 5 > out file skips -n, then 5 as its argument, then
    // > and out, and returns file.
    while (const char* token = NextRawToken()) {
        if (PassesOptionTest(m_token)) {
            // Only the option token's last letter decides whether the next token is its argument;
            // m_cluster is the same string NextOption uses.
            m_cluster = m_token;
            m_optionCameLast = true;
            continue;
        }
        if (IsOperator(m_token)) {
            m_operatorCameLast = true;
            continue;
        }
        if (m_optionCameLast) {
            m_optionCameLast = false;
            if (TakesArgument(m_cluster.back()))
                continue; // the option's argument
        }
        if (m_operatorCameLast) {
            m_operatorCameLast = false;
            continue; // the redirection name
        }
        return token;
    }
    return nullptr;
}

ArgScanner::ClusterStart ArgScanner::StartCluster(const std::string& token) {
    // A one-character token, such as a lone "-", ends the options unless it is a lead character
    // that takes an argument. In that case the next raw token is its argument, or nothing at the
    // end of the text, and the result is the letter, a space and that argument.
    char first = token[0];
    if (token.size() == 1) {
        if (!IsLeadCharacter(first) || !TakesArgument(first))
            return ClusterStart::End;
        const char* argument = NextRawToken();
        m_optionResult = std::string(1, first) + ' ' + (argument != nullptr ? argument : "");
        return ClusterStart::Result;
    }
    // A lead character that is itself an option letter is the first letter.
    m_cluster = IsLeadCharacter(first) && IsOptionLetter(first) ? token : token.substr(1);
    // Otherwise the dash or lead is dropped, so "-abc" gives the letters abc; the letters are
    // taken from index 0.
    m_clusterIndex = 0;
    m_inCluster = true;
    return ClusterStart::Letters;
}

const char* ArgScanner::NextOption() {
    // The first call restarts, so the command word is skipped; after that, calls continue from the
    // cursor.
    if (m_firstOption) {
        m_firstOption = false;
        m_inCluster = false;
        Restart();
    }
    for (;;) {
        if (!m_inCluster) {
            // Tokens that are not options, plain arguments included, are passed over; the end of
            // the text gives null.
            do {
                if (NextRawToken() == nullptr)
                    return nullptr;
            } while (!PassesOptionTest(m_token));
            switch (StartCluster(m_token)) {
            case ClusterStart::End:
                return nullptr;
            case ClusterStart::Result:
                return m_optionResult.c_str();
            case ClusterStart::Letters:
                break;
            }
        }
        // The index advances first, so m_inCluster clears as the last letter is taken and the next
        // call reads a new token.
        char letter = m_cluster[m_clusterIndex++];
        if (m_clusterIndex >= m_cluster.size())
            m_inCluster = false;
        // A letter missing from the option letters is dropped without a word here; Validate
        // reports it as code 2.
        if (!IsOptionLetter(letter))
            continue;
        m_optionResult.assign(1, letter);
        if (!TakesArgument(letter))
            return m_optionResult.c_str();
        m_optionResult += ' ';
        // Letters left in the cluster are the argument, so "-n5" gives "n 5". With none left, the
        // next raw token is the argument; at the end of the text the result is "n " with nothing
        // after the space.
        if (m_inCluster) {
            std::string argument = m_cluster.substr(m_clusterIndex);
            // Quotes inside a glued argument were read as ordinary characters, so they are removed
            // here unless keep-quotes is on: -n'5' gives "n 5".
            if (!m_keepQuotes)
                argument.erase(std::remove_if(argument.begin(), argument.end(), IsQuote),
                               argument.end());
            m_optionResult += argument;
            m_inCluster = false;
        } else if (const char* argument = NextRawToken()) {
            m_optionResult += argument;
        }
        return m_optionResult.c_str();
    }
}

const char* ArgScanner::InputName() {
    // Restarting means the command word is never tested as an operator. Only an unquoted token's
    // first character is checked, and the name returned is the token after it, or null at the end
    // of the text.
    Restart();
    while (NextRawToken() != nullptr) {
        if (!m_quoted && m_token[0] == '<')
            return NextRawToken();
    }
    return nullptr;
}

const char* ArgScanner::OutputName() {
    Restart();
    while (NextRawToken() != nullptr) {
        if (!m_quoted && m_token[0] == '>')
            return NextRawToken();
    }
    return nullptr;
}

bool ArgScanner::Fail(int code, std::size_t start) {
    // The range runs from start to the cursor, which by now is past the token at fault; answering
    // false lets callers write return Fail(...).
    m_errorCode = code;
    m_errorRange = {start, m_cursor};
    return false;
}

// The executor quotes the name of a pipe or clipboard file of its own when
// the temporary folder's name holds a space or a quote; a quoted name typed
// after a redirection is still refused.
bool ArgScanner::IsRunTemporaryFile(const std::string& token) const {
    // Quotes are stripped only when kept, since otherwise ReadQuoted has already dropped them.
    bool quotesKept = m_keepQuotes && token.size() >= 2 && IsQuote(token.front());
    return IsTemporaryPath(quotesKept ? token.substr(1, token.size() - 2) : token);
}

bool ArgScanner::Validate() {
    m_errorCode = 0;
    bool inputSeen = false;
    bool outputSeen = false;
    // The command word, read without quote handling, may not be an option or an operator: code 1,
    // with the range starting at 0.
    if (Restart() != nullptr && (PassesOptionTest(m_token) || IsOperator(m_token)))
        return Fail(1, 0);
    // position is where reading stood before the current token, so the ranges of codes 3 to 6
    // start there.
    std::size_t position = m_cursor;
    while (NextRawToken() != nullptr) {
        // Copied because the checks below read further tokens into m_token.
        std::string token = m_token;
        std::size_t start = m_tokenStart;
        if (PassesOptionTest(token)) {
            // Every character from the first is checked, and code 2 points at the offending one:
            // its offset is the token's start plus its index.
            for (std::size_t i = 0; i < token.size(); ++i) {
                if (!IsOptionLetter(token[i]))
                    return Fail(2, start + i);
            }
            // The argument is the next token: not the end of the text, an
            // option or an operator.
            if (TakesArgument(token.back()) &&
                (NextRawToken() == nullptr || PassesOptionTest(m_token) || IsOperator(m_token)))
                return Fail(3, position);
        } else if (IsOperator(token)) {
            // < and > may each appear once. A pipe counts as input for the stage after it and may
            // not follow an output redirection.
            if (token[0] == '<') {
                if (inputSeen)
                    return Fail(4, position);
                inputSeen = true;
            } else if (token[0] == '>') {
                if (outputSeen)
                    return Fail(5, position);
                outputSeen = true;
            } else {
                if (outputSeen)
                    return Fail(5, position);
                inputSeen = true; // the next stage reads the pipe
            }
            // The range of code 6 starts just after the operator character.
            position = start + 1;
            // The name is consumed here, so the loop resumes after it. A quoted name passes only
            // when IsRunTemporaryFile accepts it.
            if (NextRawToken() != nullptr &&
                (PassesOptionTest(m_token) || IsOperator(m_token) ||
                 (m_quoted && !IsRunTemporaryFile(m_token))))
                return Fail(6, position);
        }
        // The next token's range starts where reading of this one stopped.
        position = m_cursor;
    }
    return true;
}

bool ArgScanner::GetError(std::string& message, ErrorRange& range) const {
    if (m_errorCode == 0)
        return false;
    // Only Fail sets a nonzero code, and Validate passes it codes 1 to 6 only.
    message = kErrorMessages[static_cast<std::size_t>(m_errorCode - 1)];
    range = m_errorRange;
    return true;
}

bool ArgScanner::IsOption(std::string_view token) const {
    // m_quoted belongs to the last raw token read, so the answer concerns that token whatever text
    // is passed.
    return !m_quoted && !token.empty() && token[0] == '-';
}

bool ArgScanner::IsOperator(std::string_view token) const {
    return !m_quoted && !token.empty() && (token[0] == '<' || token[0] == '>' || token[0] == '|');
}

bool ArgScanner::IsOptionLetter(char c) const {
    // With checking off every character passes, so Validate's letter check cannot fail.
    return !m_checkOptions || m_optionLetters.find(c) != std::string::npos;
}

bool ArgScanner::TakesArgument(char c) const {
    if (!m_checkOptions)
        return false;
    // With option letters "cd fs", d stands at 1 and a space follows it, so d takes an argument; s
    // is the last character, so it does not.
    std::size_t at = m_optionLetters.find(c);
    return at != std::string::npos && at + 1 < m_optionLetters.size() &&
           m_optionLetters[at + 1] == ' ';
}

bool ArgScanner::IsLeadCharacter(char c) const {
    return m_leads.find(c) != std::string::npos;
}

bool ArgScanner::PassesOptionTest(std::string_view token) const {
    return m_optionTest ? m_optionTest(*this, token) : IsOption(token);
}

// No lead characters, so only a dash opens an option.
FileArgScanner::FileArgScanner(std::string_view text, std::string_view optionLetters,
                               unsigned attributeMask)
    : FileArgScanner(text, optionLetters, {}, attributeMask) {}

FileArgScanner::FileArgScanner(std::string_view text, std::string_view optionLetters,
                               std::string_view leads, unsigned attributeMask)
    : ArgScanner(text, optionLetters, leads), m_attributeMask(attributeMask) {}

FileArgScanner::~FileArgScanner() = default;

// The directory part of a wildcard argument is listed where it names; a
// directory that does not exist yields no names.
const char* FileArgScanner::NextFileName() {
    // Cleared on each call, so it describes only the name this call returns.
    m_namesNothing = false;
    for (;;) {
        // With no expansion under way, the next argument is either returned as typed or starts a
        // new expansion.
        if (!m_lister) {
            const char* argument = NextArgument();
            if (argument == nullptr)
                return nullptr;
            std::string text = argument;
            // Quoted arguments, and arguments with no ?, * or [, are never expanded.
            if (IsQuoted() || text.find_first_of("?*[") == std::string::npos)
                return argument;
            std::size_t separator = text.find_last_of("/\\");
            std::size_t patternStart = separator == std::string::npos ? 0 : separator + 1;
            m_patternDirectory = text.substr(0, patternStart);
            m_lister = std::make_unique<PathLister>(
                text.substr(patternStart), m_attributeMask,
                m_patternDirectory.empty() ? std::string_view(".") : m_patternDirectory, false);
            m_expanded = false;
            // Kept so that a pattern matching nothing can be handed back as typed.
            m_fileResult = text;
        }
        if (const char* name = m_lister->NextInDirectory()) {
            m_expanded = true;
            // Each name is led by the directory as typed, for example "src/" + "a.c".
            m_fileResult = m_patternDirectory + name;
            return m_fileResult.c_str();
        }
        // Once the listing is exhausted, a pattern that gave names moves on to the next argument,
        // and one that gave none returns its own text once.
        m_lister.reset();
        if (!m_expanded) {
            m_namesNothing = true;
            return m_fileResult.c_str();
        }
    }
}

LeadArgScanner::LeadArgScanner(std::string_view text, std::string_view optionLetters,
                               std::string_view leads)
    : ArgScanner(text, optionLetters, leads) {}

// A lead character also opens an option when the token is unquoted; IsQuoted reflects the last raw
// token, as in the base test.
bool LeadArgScanner::IsOption(std::string_view token) const {
    return ArgScanner::IsOption(token) ||
           (!IsQuoted() && !token.empty() && IsLeadCharacter(token[0]));
}

LeadFileArgScanner::LeadFileArgScanner(std::string_view text, std::string_view optionLetters,
                                       std::string_view leads, unsigned attributeMask)
    : FileArgScanner(text, optionLetters, leads, attributeMask) {}

// The same test as LeadArgScanner, for the file-name scanner.
bool LeadFileArgScanner::IsOption(std::string_view token) const {
    return ArgScanner::IsOption(token) ||
           (!IsQuoted() && !token.empty() && IsLeadCharacter(token[0]));
}
