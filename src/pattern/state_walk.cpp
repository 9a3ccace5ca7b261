#include "pattern/state_walk.h"

#include <new>
#include <utility>

// The paths of all start positions advance together, one text position at a
// time, in the order of preference: earlier starts first, and at each choice
// the path after the choice before the alternative. A path that reaches an
// instruction already reached at this position by a preferred path goes no
// further: it could only do what that one does. Once a path succeeds, the
// paths after it are dropped and no later start is tried; the preferred paths
// still running may yet succeed with an earlier start.
PatternStatus StateWalk::Find(const PatternProgram& program, const unsigned char* text,
                              std::size_t first, std::size_t last, std::size_t end,
                              MatchSpan& match) {
    m_words = program.Words();
    m_text = text;
    m_end = end;
    m_found = false;
    std::vector<Thread> current;
    std::vector<Thread> next;
    try {
        m_seenAt.assign(program.Count() + 1, 0);
        for (std::size_t pos = first; pos <= end; ++pos) {
            if (!m_found && pos <= last)
                Follow(1, pos, pos, current);
            next.clear();
            bool cut = false;
            for (const Thread& thread : current) {
                if (cut || pos == end)
                    break;
                const PatternWord word = m_words[thread.pc];
                unsigned char c = text[pos];
                bool consumed = word < 256  ? c == word
                                : word == OP_ANY ? c != 0
                                                 : ClassContains(m_words + thread.pc + 1, c);
                if (!consumed)
                    continue;
                bool foundBefore = m_found;
                m_found = false;
                Follow(thread.pc + InstructionLength(word), thread.start, pos + 1, next);
                cut = m_found;
                m_found = m_found || foundBefore;
            }
            std::swap(current, next);
            if (current.empty() && (m_found || pos >= last))
                break;
        }
    } catch (const std::bad_alloc&) {
        return PAT_NO_MEMORY;
    }
    if (!m_found)
        return PAT_NO_MATCH;
    match = m_match;
    return PAT_MATCH;
}

// Follows a path from an instruction at a position through everything it can
// do without consuming, leaving it at each consuming instruction it reaches;
// its own stack keeps deep nesting off the machine stack.
void StateWalk::Follow(std::size_t pc, std::size_t start, std::size_t pos,
                       std::vector<Thread>& waiting) {
    m_pending.assign(1, pc);
    while (!m_pending.empty()) {
        pc = m_pending.back();
        m_pending.pop_back();
        if (m_seenAt[pc] == pos + 1)
            continue;
        m_seenAt[pc] = pos + 1;
        const PatternWord word = m_words[pc];
        switch (word) {
        case OP_GROUP_START:
        case OP_GROUP_END:
            m_pending.push_back(pc + 2);
            break;
        case OP_CHOICE:
            // The alternative waits below the path that goes on.
            m_pending.push_back(m_words[pc + 1]);
            m_pending.push_back(pc + 2);
            break;
        case OP_JUMP:
            m_pending.push_back(m_words[pc + 1]);
            break;
        case OP_SUCCEED:
            m_found = true;
            m_match = MatchSpan{start, static_cast<std::ptrdiff_t>(pos - start)};
            m_pending.clear(); // the paths it preferred to have done nothing better
            break;
        case OP_LINE_START:
            if (pos == 0)
                m_pending.push_back(pc + 1);
            break;
        case OP_LINE_END:
            if (AtLineEnd(m_text, pos, m_end))
                m_pending.push_back(pc + 1);
            break;
        default: // a consuming instruction
            waiting.push_back(Thread{pc, start});
            break;
        }
    }
}
