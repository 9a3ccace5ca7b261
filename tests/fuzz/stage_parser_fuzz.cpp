// Fuzzes the taking apart of a command line into stages: every stage read
// lies inside the line, the reading always moves on, a sound stage's text
// holds no operator outside quotes, and the first words of the stages lie
// inside the line in order.
#include "command/stage_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool IsOperator(char c) {
    return c == '<' || c == '>' || c == '|';
}

// An operator outside quotes, read by the scanner's pairing rule.
bool HasBareOperator(std::string_view text) {
    char quote = 0;
    bool tokenStart = true;
    for (char c : text) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
                tokenStart = true;
            }
        } else if (IsOperator(c)) {
            return true;
        } else if (c == ' ') {
            tokenStart = true;
        } else if ((c == '\'' || c == '"') && tokenStart) {
            quote = c;
        } else {
            tokenStart = false;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::size_t cursor = 0;
    bool readsPipe = false;
    for (int stages = 0;; ++stages) {
        Check(stages <= static_cast<int>(size) + 1);
        ParsedStage stage = ParseStage(line, cursor, readsPipe);
        Check(stage.next >= cursor && stage.next <= line.size());
        Check(line.substr(cursor, stage.text.size()) == stage.text);
        Check(!HasBareOperator(stage.text));
        Check(CommandWord(stage.text).size() <= stage.text.size());
        if (stage.text.empty() || stage.error != nullptr || !stage.pipe)
            break;
        Check(stage.next > cursor + stage.text.size());
        Check(stage.next < line.size() && !IsOperator(line[stage.next]) && line[stage.next] != ' ');
        Check(!stage.outputRedirected);
        cursor = stage.next;
        readsPipe = true;
    }
    bool malformed = false;
    std::size_t previous = 0;
    for (const StageWord& word : StageWords(line, malformed)) {
        Check(word.start >= previous && word.start <= word.end && word.end <= line.size());
        previous = word.end;
    }
    return 0;
}
