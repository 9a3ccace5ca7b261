#include "pattern/empty_loops.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kUnseen = SIZE_MAX;

// The instructions that follow pc without any text being consumed: line starts
// and ends are passed over, as they may succeed; characters, classes and `?`
// consume, and success ends the path.
std::size_t QuietSuccessors(const PatternWord* words, std::size_t pc, std::size_t (&next)[2]) {
    switch (words[pc]) {
    case OP_GROUP_START:
    case OP_GROUP_END:
    case OP_LINE_START:
    case OP_LINE_END:
        next[0] = pc + InstructionLength(words[pc]);
        return 1;
    case OP_CHOICE:
        next[0] = pc + 2;
        next[1] = words[pc + 1];
        return 2;
    case OP_JUMP:
        next[0] = words[pc + 1];
        return 1;
    default:
        return 0;
    }
}

} // namespace

// A choice comes back to itself from its resume index without consuming
// exactly when both lie in one strongly connected component of the graph of
// quiet successors. The components are found in one pass (Tarjan's algorithm,
// with an explicit stack so that long programs do not recurse deeply).
std::vector<bool> FindEmptyLoops(const PatternWord* words, std::size_t count) {
    std::vector<std::size_t> order(count + 2, kUnseen); // visiting order
    std::vector<std::size_t> low(count + 2, 0);
    std::vector<std::size_t> component(count + 2, kUnseen);
    std::vector<std::size_t> open; // visited, component not yet known
    struct Call {
        std::size_t pc;
        std::size_t nextEdge;
    };
    std::vector<Call> calls;
    std::size_t visited = 0;

    for (std::size_t root = 1; root <= count; root += InstructionLength(words[root])) {
        if (order[root] != kUnseen)
            continue;
        calls.push_back(Call{root, 0});
        order[root] = low[root] = visited++;
        open.push_back(root);
        while (!calls.empty()) {
            Call& call = calls.back();
            std::size_t next[2];
            const std::size_t edges = QuietSuccessors(words, call.pc, next);
            if (call.nextEdge < edges) {
                const std::size_t to = next[call.nextEdge++];
                if (order[to] == kUnseen) {
                    order[to] = low[to] = visited++;
                    open.push_back(to);
                    calls.push_back(Call{to, 0});
                } else if (component[to] == kUnseen) {
                    low[call.pc] = std::min(low[call.pc], order[to]);
                }
                continue;
            }
            const std::size_t pc = call.pc;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().pc] = std::min(low[calls.back().pc], low[pc]);
            if (low[pc] == order[pc]) {
                std::size_t member;
                do {
                    member = open.back();
                    open.pop_back();
                    component[member] = pc;
                } while (member != pc);
            }
        }
    }

    std::vector<bool> loops(count + 1, false);
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc]))
        if (words[pc] == OP_CHOICE)
            loops[pc] = component[pc] == component[words[pc + 1]];
    return loops;
}
