#include "pattern/empty_loops.h"

namespace {

// Whether target can be reached from start through instructions that consume
// nothing. Line starts and ends are passed over: they may succeed.
bool ReachesWithoutConsuming(const PatternWord* words, std::size_t count, std::size_t start,
                             std::size_t target) {
    std::vector<bool> seen(count + 2, false);
    std::vector<std::size_t> work{start};
    while (!work.empty()) {
        const std::size_t pc = work.back();
        work.pop_back();
        if (pc == target)
            return true;
        if (seen[pc])
            continue;
        seen[pc] = true;
        const PatternWord word = words[pc];
        switch (word) {
        case OP_GROUP_START:
        case OP_GROUP_END:
        case OP_LINE_START:
        case OP_LINE_END:
            work.push_back(pc + InstructionLength(word));
            break;
        case OP_CHOICE:
            work.push_back(pc + 2);
            work.push_back(words[pc + 1]);
            break;
        case OP_JUMP:
            work.push_back(words[pc + 1]);
            break;
        default: // characters, classes and `?` consume; success ends the path
            break;
        }
    }
    return false;
}

} // namespace

std::vector<bool> FindEmptyLoops(const PatternWord* words, std::size_t count) {
    std::vector<bool> loops(count + 1, false);
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc]))
        if (words[pc] == OP_CHOICE)
            loops[pc] = ReachesWithoutConsuming(words, count, words[pc + 1], pc);
    return loops;
}
