// Taking a command line apart into pipe stages, without running anything: the
// executor reads one stage per call with ParseStage, the command-line run and
// the command bar look at every stage's first word before anything runs.
//
// A stage's text runs from its first character up to its first operator ("<",
// ">" or "|") outside quotes. Quotes pair as the argument scanner pairs them: a
// quote that begins a token (at the start of the stage, after a space or after
// a closing quote) opens a quoted run that only the same kind of quote closes;
// a quote inside an unquoted token is an ordinary character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The operand that names the clipboard in a redirection ("< &c", "> &c").
extern const char* const kClipboardOperand;

struct ParsedStage {
    std::string text; // the stage's characters up to its first operator
    std::string inputName;
    std::string outputName;
    bool inputRedirected = false;
    bool outputRedirected = false;
    bool pipe = false;     // the stage ends at a "|": its output feeds the next stage
    std::size_t next = 0;  // where the next stage begins (the end when none)
    const char* error = nullptr; // the message of a malformed stage; null when sound
};

// Reads the stage that begins at `cursor`. `readsPipe` tells that the stage's
// input is the previous stage's pipe, so a "<" of its own is refused. An empty
// stage text is no error.
ParsedStage ParseStage(std::string_view line, std::size_t cursor, bool readsPipe);

// The command word of a stage text: its first space-delimited word.
std::string_view CommandWord(std::string_view stageText);

// Where the first word of every stage stands, in order, as far as the line
// parses; `malformed` tells that a stage's operators stopped the reading.
struct StageWord {
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<StageWord> StageWords(std::string_view line, bool& malformed);

// Whether any stage of the line redirects from or to the clipboard, as far as
// the line parses.
bool LineNamesClipboard(std::string_view line);
