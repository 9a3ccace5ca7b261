/*
 * Turns any text into a test name by cutting it into parts and joining them with "_". Runs of
 * letters, digits and "_" stay one part, each space adds an empty part, known punctuation becomes
 * its word, double quotes are dropped, and any other byte becomes its hex code.
 */
#include "support/row_names.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Words for the punctuation that patterns, options and paths are made of.
std::string_view WordFor(char c) {
    // An empty view means "no word", which sends the caller on to the quote check and then the hex
    // fallback.
    switch (c) {
    case '!': return "bang";
    case '#': return "hash";
    case '$': return "dollar";
    case '%': return "percent";
    case '&': return "amp";
    case '\'': return "quote";
    case '(': return "lparen";
    case ')': return "rparen";
    case '*': return "star";
    case '+': return "plus";
    case ',': return "comma";
    case '-': return "dash";
    case '.': return "dot";
    case '/': return "slash";
    case ':': return "colon";
    case ';': return "semicolon";
    case '<': return "lt";
    case '=': return "eq";
    case '>': return "gt";
    case '?': return "query";
    case '@': return "at";
    case '[': return "lbracket";
    case '\\': return "backslash";
    case ']': return "rbracket";
    case '^': return "caret";
    case '`': return "backquote";
    case '{': return "lbrace";
    case '|': return "bar";
    case '}': return "rbrace";
    case '~': return "tilde";
    default: return {};
    }
}

} // namespace

std::string TestNameOf(std::string_view text) {
    std::vector<std::string> parts;
    bool inWord = false;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Casting to unsigned char first keeps isalnum defined for bytes above 127.
        bool wordCharacter = std::isalnum(byte) != 0 || c == '_';
        if (wordCharacter && inWord) {
            parts.back() += c;
        } else if (wordCharacter) {
            parts.emplace_back(1, c);
        } else if (c == ' ') {
            // The empty part is still joined, so "-t :" gives dash, t, empty, colon and so
            // dash_t__colon.
            parts.emplace_back();
        } else if (std::string_view word = WordFor(c); !word.empty()) {
            parts.emplace_back(word);
        } else if (c != '"') {
            char code[4];
            std::snprintf(code, sizeof code, "x%02x", byte);
            parts.emplace_back(code);
        }
        inWord = wordCharacter;
    }
    std::string name;
    for (std::size_t i = 0; i < parts.size(); ++i)
        name += (i == 0 ? "" : "_") + parts[i];
    // Text that yields nothing, such as only double quotes, is named "empty" so a name is never
    // blank.
    return name.empty() ? "empty" : name;
}
