#include "pattern/scan_plan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Enough levels to tell most words apart; more cost a check per candidate.
constexpr std::size_t kMaxLevels = 8;

// A rough likelihood of a byte in ordinary text, for choosing the level whose
// bytes turn up least often.
int ByteWeight(unsigned char c) {
    constexpr std::string_view kCommon = " etaoinsrhldcumfpgwybvkx";
    const std::size_t rank = kCommon.find(static_cast<char>(c));
    if (rank != std::string_view::npos)
        return static_cast<int>(2 * (kCommon.size() - rank));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ',')
        return 4;
    return 1;
}

int SetWeight(const std::array<bool, 256>& set) {
    int weight = 0;
    for (int c = 0; c < 256; ++c)
        if (set[c])
            weight += ByteWeight(static_cast<unsigned char>(c));
    return weight;
}

// The instructions reachable from a set of indices without consuming text,
// with what they let through. A line start is left out: away from position 0
// it always fails. A line end is passed over, which only widens the sets.
struct Closure {
    std::array<bool, 256> bytes{};
    std::vector<std::size_t> next; // indices after the consuming instructions
    bool accepts = false;          // the program can succeed without more text
};

Closure Close(const PatternWord* words, std::size_t count, const std::vector<std::size_t>& from) {
    Closure closure;
    std::vector<bool> seen(count + 2, false);
    std::vector<bool> queued(count + 2, false);
    std::vector<std::size_t> work(from);
    auto consume = [&](std::size_t after) {
        if (!queued[after]) {
            queued[after] = true;
            closure.next.push_back(after);
        }
    };
    while (!work.empty()) {
        const std::size_t pc = work.back();
        work.pop_back();
        if (seen[pc])
            continue;
        seen[pc] = true;
        const PatternWord word = words[pc];
        if (word < 256) {
            closure.bytes[word] = true;
            consume(pc + 1);
            continue;
        }
        switch (word) {
        case OP_GROUP_START:
        case OP_GROUP_END:
            work.push_back(pc + 2);
            break;
        case OP_CHOICE:
            work.push_back(pc + 2);
            work.push_back(words[pc + 1]);
            break;
        case OP_JUMP:
            work.push_back(words[pc + 1]);
            break;
        case OP_SUCCEED:
            closure.accepts = true;
            break;
        case OP_LINE_END:
            work.push_back(pc + 1);
            break;
        case OP_ANY:
            std::fill(closure.bytes.begin() + 1, closure.bytes.end(), true);
            consume(pc + 1);
            break;
        case OP_CLASS:
            for (int c = 0; c < 256; ++c)
                if (ClassContains(words + pc + 1, static_cast<unsigned char>(c)))
                    closure.bytes[c] = true;
            consume(pc + InstructionLength(OP_CLASS));
            break;
        default: // a line start
            break;
        }
    }
    return closure;
}

} // namespace

ScanPlan ScanPlan::For(const PatternWord* words, std::size_t count) {
    ScanPlan plan;
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc]))
        plan.m_branches = plan.m_branches || words[pc] == OP_CHOICE;

    std::vector<std::size_t> states{1};
    while (plan.m_levels.size() < kMaxLevels) {
        Closure closure = Close(words, count, states);
        if (closure.accepts)
            break;
        plan.m_levels.push_back(closure.bytes);
        if (closure.next.empty())
            break;
        states = std::move(closure.next);
    }
    if (plan.m_levels.empty())
        return plan;

    int best = SetWeight(plan.m_levels[0]);
    for (std::size_t level = 1; level < plan.m_levels.size(); ++level) {
        const int weight = SetWeight(plan.m_levels[level]);
        if (weight < best) {
            best = weight;
            plan.m_anchor = level;
        }
    }
    const ByteSet& anchor = plan.m_levels[plan.m_anchor];
    const auto members = std::count(anchor.begin(), anchor.end(), true);
    plan.m_anchorEmpty = members == 0;
    if (members == 1)
        plan.m_anchorByte = static_cast<int>(std::find(anchor.begin(), anchor.end(), true) -
                                             anchor.begin());
    return plan;
}

std::size_t ScanPlan::NextCandidate(const unsigned char* text, std::size_t from,
                                    std::size_t end) const {
    if (m_levels.empty() || from == 0)
        return from;
    if (m_anchorEmpty || end - from < m_levels.size())
        return end;
    const std::size_t last = end - m_levels.size(); // the last start with room
    while (from <= last) {
        const std::size_t found = FindAnchor(text, from + m_anchor, last + m_anchor + 1);
        if (found > last + m_anchor)
            return end;
        const std::size_t start = found - m_anchor;
        if (FitsAt(text, start))
            return start;
        from = start + 1;
    }
    return end;
}

std::size_t ScanPlan::FindAnchor(const unsigned char* text, std::size_t from,
                                 std::size_t end) const {
    if (m_anchorByte >= 0) {
        const void* found = std::memchr(text + from, m_anchorByte, end - from);
        return found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text)
                     : end;
    }
    const ByteSet& anchor = m_levels[m_anchor];
    while (from < end && !anchor[text[from]])
        ++from;
    return from;
}

bool ScanPlan::FitsAt(const unsigned char* text, std::size_t start) const {
    for (std::size_t level = 0; level < m_levels.size(); ++level)
        if (!m_levels[level][text[start + level]])
            return false;
    return true;
}
