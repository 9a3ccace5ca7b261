#include "pattern/scan_plan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using ByteSet = std::array<bool, 256>;

// Enough levels to tell most words apart; more cost a check per candidate.
constexpr std::size_t kMaxLevels = 8;

// A rough likelihood of a byte in ordinary text, for choosing the bytes that
// turn up least often.
int ByteWeight(unsigned char c) {
    constexpr std::string_view kCommon = " etaoinsrhldcumfpgwybvkx";
    const std::size_t rank = kCommon.find(static_cast<char>(c));
    if (rank != std::string_view::npos)
        return static_cast<int>(2 * (kCommon.size() - rank));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ',')
        return 4;
    return 1;
}

int SetWeight(const ByteSet& set) {
    int weight = 0;
    for (int c = 0; c < 256; ++c)
        if (set[c])
            weight += ByteWeight(static_cast<unsigned char>(c));
    return weight;
}

// Adds the bytes a consuming instruction accepts to set.
void AddAccepted(const PatternWord* words, std::size_t pc, ByteSet& set) {
    const PatternWord word = words[pc];
    if (word < 256) {
        set[word] = true;
    } else if (word == OP_ANY) {
        std::fill(set.begin() + 1, set.end(), true);
    } else {
        for (int c = 0; c < 256; ++c)
            set[c] = set[c] || ClassContains(words + pc + 1, static_cast<unsigned char>(c));
    }
}

bool Consumes(PatternWord word) {
    return word < 256 || word == OP_ANY || word == OP_CLASS;
}

// The instructions reachable from a set of indices without consuming text,
// with what they let through. A line start is left out: away from position 0
// it always fails. A line end is passed over, which only widens the sets.
struct Closure {
    ByteSet bytes{};
    std::vector<std::size_t> next; // indices after the consuming instructions
    bool accepts = false;          // the program can succeed without more text
};

Closure Close(const PatternWord* words, std::size_t count, const std::vector<std::size_t>& from) {
    Closure closure;
    std::vector<bool> seen(count + 2, false);
    std::vector<bool> queued(count + 2, false);
    std::vector<std::size_t> work(from);
    while (!work.empty()) {
        const std::size_t pc = work.back();
        work.pop_back();
        if (seen[pc])
            continue;
        seen[pc] = true;
        const PatternWord word = words[pc];
        if (Consumes(word)) {
            AddAccepted(words, pc, closure.bytes);
            const std::size_t after = pc + InstructionLength(word);
            if (!queued[after]) {
                queued[after] = true;
                closure.next.push_back(after);
            }
            continue;
        }
        switch (word) {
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
        case OP_LINE_START:
            break;
        default: // group marks and line ends
            work.push_back(pc + InstructionLength(word));
            break;
        }
    }
    return closure;
}

// Follows every path from the first instruction that avoids the instructions
// for which blocked holds. Returns whether one of them succeeds, and gathers in
// before the bytes those paths can consume.
template <typename Blocked>
bool SucceedsAvoiding(const PatternWord* words, std::size_t count, Blocked blocked,
                      ByteSet& before) {
    bool succeeds = false;
    std::vector<bool> seen(count + 2, false);
    std::vector<std::size_t> work{1};
    while (!work.empty()) {
        const std::size_t pc = work.back();
        work.pop_back();
        if (seen[pc] || blocked(pc))
            continue;
        seen[pc] = true;
        const PatternWord word = words[pc];
        if (Consumes(word))
            AddAccepted(words, pc, before);
        switch (word) {
        case OP_SUCCEED:
            succeeds = true;
            break;
        case OP_CHOICE:
            work.push_back(pc + 2);
            work.push_back(words[pc + 1]);
            break;
        case OP_JUMP:
            work.push_back(words[pc + 1]);
            break;
        default:
            work.push_back(pc + InstructionLength(word));
            break;
        }
    }
    return succeeds;
}

// The longest run of literal instructions that every successful path goes
// through from its first to its last: no jump lands inside it, and no path to
// success avoids its first instruction. Only a few of the longest runs are
// tried, so that a long pattern compiles quickly.
std::string FindMustString(const PatternWord* words, std::size_t count) {
    constexpr std::size_t kRunsTried = 8;
    std::vector<bool> target(count + 2, false);
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc]))
        if (words[pc] == OP_JUMP || words[pc] == OP_CHOICE)
            target[words[pc + 1]] = true;
    struct Run {
        std::size_t first;
        std::string text;
    };
    std::vector<Run> runs;
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc])) {
        if (words[pc] >= 256)
            continue;
        if (runs.empty() || target[pc] || runs.back().first + runs.back().text.size() != pc)
            runs.push_back(Run{pc, {}});
        runs.back().text += static_cast<char>(words[pc]);
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.text.size() > b.text.size(); });
    for (std::size_t i = 0; i < runs.size() && i < kRunsTried && runs[i].text.size() > 1; ++i) {
        ByteSet ignored{};
        const std::size_t first = runs[i].first;
        if (!SucceedsAvoiding(
                words, count, [&](std::size_t pc) { return pc == first; }, ignored))
            return runs[i].text;
    }
    return {};
}

} // namespace

ScanPlan ScanPlan::For(const PatternWord* words, std::size_t count) {
    ScanPlan plan;
    ByteSet literal{};
    for (std::size_t pc = 1; pc <= count; pc += InstructionLength(words[pc])) {
        plan.m_branches = plan.m_branches || words[pc] == OP_CHOICE;
        plan.m_hasLineStart = plan.m_hasLineStart || words[pc] == OP_LINE_START;
        if (words[pc] < 256)
            literal[words[pc]] = true;
    }

    for (int c = 0; c < 256; ++c) {
        ByteSet before{};
        auto consumesC = [&](std::size_t pc) { return words[pc] == c; };
        if (!literal[c] || SucceedsAvoiding(words, count, consumesC, before))
            continue;
        if (plan.m_requiredByte < 0 ||
            ByteWeight(static_cast<unsigned char>(c)) <
                ByteWeight(static_cast<unsigned char>(plan.m_requiredByte))) {
            plan.m_requiredByte = c;
            plan.m_beforeRequired = before;
        }
    }
    plan.m_checkRun =
        plan.m_requiredByte >= 0 &&
        std::count(plan.m_beforeRequired.begin(), plan.m_beforeRequired.end(), true) < 256;

    plan.m_mustString = FindMustString(words, count);
    for (std::size_t i = 1; i < plan.m_mustString.size(); ++i)
        if (ByteWeight(static_cast<unsigned char>(plan.m_mustString[i])) <
            ByteWeight(static_cast<unsigned char>(plan.m_mustString[plan.m_mustRare])))
            plan.m_mustRare = i;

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
        plan.m_anchorByte =
            static_cast<int>(std::find(anchor.begin(), anchor.end(), true) - anchor.begin());
    return plan;
}

std::string ScanPlan::NeededText() const {
    if (!m_mustString.empty())
        return m_mustString;
    if (m_requiredByte >= 0)
        return std::string(1, static_cast<char>(m_requiredByte));
    return {};
}

bool ScanPlan::MayMatchIn(const unsigned char* text, std::size_t start, std::size_t end) const {
    if (!m_mustString.empty())
        return HoldsMustString(text, start, end);
    return m_requiredByte < 0 || std::memchr(text + start, m_requiredByte, end - start) != nullptr;
}

// Looks for the string's least common byte and compares the rest around it.
bool ScanPlan::HoldsMustString(const unsigned char* text, std::size_t start,
                               std::size_t end) const {
    const std::size_t length = m_mustString.size();
    if (end - start < length)
        return false;
    const auto rare = static_cast<unsigned char>(m_mustString[m_mustRare]);
    const std::size_t last = end - length + m_mustRare; // the last place for the rare byte
    for (std::size_t at = start + m_mustRare; at <= last; ++at) {
        const void* found = std::memchr(text + at, rare, last + 1 - at);
        if (!found)
            return false;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text);
        if (std::memcmp(text + at - m_mustRare, m_mustString.data(), length) == 0)
            return true;
    }
    return false;
}

std::size_t ScanPlan::NextCandidate(const unsigned char* text, std::size_t from,
                                    std::size_t end) const {
    if (from == 0 && m_hasLineStart)
        return 0;
    if (!m_checkRun)
        return NextByLevels(text, from, end, end);
    // A match consumes every byte up to the first needed byte it meets, so it
    // can only start in the run of bytes it can consume before that byte which
    // ends right there (or on the byte itself).
    while (from < end) {
        const void* found = std::memchr(text + from, m_requiredByte, end - from);
        if (!found)
            return end;
        const auto needed =
            static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text);
        std::size_t runStart = needed;
        while (runStart > from && m_beforeRequired[text[runStart - 1]])
            --runStart;
        const std::size_t start = NextByLevels(text, runStart, needed, end);
        if (start != end)
            return start;
        from = needed + 1;
    }
    return end;
}

std::size_t ScanPlan::NextByLevels(const unsigned char* text, std::size_t from, std::size_t limit,
                                   std::size_t end) const {
    if (m_levels.empty())
        return from;
    if (m_anchorEmpty || end - from < m_levels.size())
        return end;
    const std::size_t last = std::min(limit, end - m_levels.size()); // the last start with room
    while (from <= last) {
        const std::size_t found = FindAnchor(text, from + m_anchor, last + m_anchor + 1);
        if (found > last + m_anchor)
            return end;
        const std::size_t start = found - m_anchor;
        if (FitsLevels(text, start))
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

bool ScanPlan::FitsLevels(const unsigned char* text, std::size_t start) const {
    for (std::size_t level = 0; level < m_levels.size(); ++level)
        if (!m_levels[level][text[start + level]])
            return false;
    return true;
}
