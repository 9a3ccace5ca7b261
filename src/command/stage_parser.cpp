/*
 * Splits a command line into pipe stages with a cursor-based Reader. ParseStage reads a stage's
 * text with ReadStageText, then its redirections and pipe with ReadOperators, and records where
 * the next stage begins. StageWords and LineNamesClipboard both loop over ParseStage, passing
 * readsPipe as true after the first stage so that a later stage's own "<" is refused. Each loop
 * stops at the first stage that has an error or does not end in a pipe.
 */
#include "command/stage_parser.h"

namespace {

bool IsOperator(char c) {
    return c == '<' || c == '>' || c == '|';
}

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// Reads characters of the line one by one, with its cursor.
struct Reader {
    std::string_view line;
    std::size_t cursor;

    bool AtEnd() const { return cursor >= line.size(); }
    bool AtOperatorOrEnd() const { return AtEnd() || IsOperator(line[cursor]); }
    void SkipSpaces() {
        while (!AtEnd() && line[cursor] == ' ')
            ++cursor;
    }
};

// The characters up to the first operator outside quotes.
std::string ReadStageText(Reader& r) {
    std::string text;
    char quote = 0;
    // True at the stage start, after a space and after a closing quote, so in a"b the quote is an
    // ordinary character.
    bool tokenStart = true;
    while (!r.AtEnd()) {
        char c = r.line[r.cursor];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
                tokenStart = true;
            }
        } else if (IsOperator(c)) {
            break;
        } else if (c == ' ') {
            tokenStart = true;
        } else if (IsQuote(c) && tokenStart) {
            quote = c;
        } else {
            tokenStart = false;
        }
        // Quotes and spaces stay in the text; the ending operator does not, and the cursor is left
        // on it.
        text += c;
        ++r.cursor;
    }
    return text;
}

// The name after "<" or ">"; answers the error's message, or null.
const char* ReadRedirectionName(Reader& r, std::string& name, const char* missing,
                                const char* multiple) {
    // Steps over the "<" or ">" itself. The name then runs to the next space or operator, so "> a
    // b" is refused as multiple files while "> a|x" is accepted.
    ++r.cursor;
    r.SkipSpaces();
    if (r.AtOperatorOrEnd())
        return missing;
    while (!r.AtOperatorOrEnd() && r.line[r.cursor] != ' ')
        name += r.line[r.cursor++];
    r.SkipSpaces();
    return r.AtOperatorOrEnd() ? nullptr : multiple;
}

// The stage's redirections and its pipe; answers the error's message, or null.
const char* ReadOperators(Reader& r, ParsedStage& stage, bool readsPipe) {
    while (!r.AtEnd()) {
        char c = r.line[r.cursor];
        if (c == '<') {
            // A stage fed by a pipe already has its input, so any "<" in it is refused, as is a
            // second "<".
            if (stage.inputRedirected || readsPipe)
                return "Invalid redirection";
            if (const char* error =
                    ReadRedirectionName(r, stage.inputName, "File name not found for input redirection",
                                        "Cannot redirect from multiple files"))
                return error;
            stage.inputRedirected = true;
        } else if (c == '>') {
            if (stage.outputRedirected)
                return "Invalid redirection";
            if (const char* error = ReadRedirectionName(r, stage.outputName,
                                                        "File name not found for output redirection",
                                                        "Cannot redirect to multiple files"))
                return error;
            stage.outputRedirected = true;
        } else if (c == '|') {
            // Output sent to a file cannot also feed a pipe, so "a > f | b" is refused. In "a | b
            // > f" the pipe ends the first stage, and the ">" belongs to the second.
            if (stage.outputRedirected)
                return "Invalid redirection";
            ++r.cursor;
            r.SkipSpaces();
            if (r.AtOperatorOrEnd())
                return "Program name not found for pipe";
            // The cursor is left on the next program's first non-space character, which becomes
            // the next stage's start.
            stage.pipe = true;
            return nullptr;
        } else {
            ++r.cursor; // spaces between the operators
        }
    }
    return nullptr;
}

} // namespace

const char* const kClipboardOperand = "&c";

ParsedStage ParseStage(std::string_view line, std::size_t cursor, bool readsPipe) {
    Reader r{line, cursor};
    ParsedStage stage;
    stage.text = ReadStageText(r);
    // An empty text skips the operators, so a line that begins with "|" gives one empty stage with
    // no error and no pipe.
    if (!stage.text.empty())
        stage.error = ReadOperators(r, stage, readsPipe);
    stage.next = r.cursor;
    return stage;
}

std::string_view CommandWord(std::string_view stageText) {
    std::size_t start = stageText.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    std::size_t end = stageText.find(' ', start);
    // Example: "  cat f" gives start 2 and end 5, so the word is "cat".
    return stageText.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                 : end - start);
}

std::vector<StageWord> StageWords(std::string_view line, bool& malformed) {
    std::vector<StageWord> words;
    malformed = false;
    std::size_t cursor = 0;
    bool readsPipe = false;
    while (true) {
        ParsedStage stage = ParseStage(line, cursor, readsPipe);
        std::size_t start = stage.text.find_first_not_of(' ');
        if (start == std::string::npos)
            start = stage.text.size();
        std::size_t word = CommandWord(stage.text).size();
        // The stage text begins at cursor, so adding cursor turns its offsets into offsets in the
        // line.
        words.push_back(StageWord{cursor + start, cursor + start + word});
        // The word of the malformed stage is kept before stopping.
        if (stage.error != nullptr) {
            malformed = true;
            return words;
        }
        if (!stage.pipe)
            return words;
        cursor = stage.next;
        readsPipe = true;
    }
}

bool LineNamesClipboard(std::string_view line) {
    std::size_t cursor = 0;
    bool readsPipe = false;
    while (true) {
        ParsedStage stage = ParseStage(line, cursor, readsPipe);
        // A malformed stage answers false even when its own redirections named the clipboard.
        if (stage.error != nullptr)
            return false;
        // The names are compared character for character, so "&C" does not name the clipboard.
        if ((stage.inputRedirected && stage.inputName == kClipboardOperand) ||
            (stage.outputRedirected && stage.outputName == kClipboardOperand))
            return true;
        if (!stage.pipe)
            return false;
        cursor = stage.next;
        readsPipe = true;
    }
}
