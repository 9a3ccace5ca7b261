#include "pattern/pattern_nodes.h"

#include <algorithm>
#include <utility>

namespace {

// Jump targets are program indices, which the compiler keeps within one word.
PatternWord Index(std::size_t index) {
    return static_cast<PatternWord>(index);
}

} // namespace

void NodeList::Append(std::unique_ptr<PatternNode> item) {
    m_height = std::max(m_height, item->Height() + 1);
    m_items.push_back(std::move(item));
}

PatternStatus SequenceNode::ParseSequence(const char*& cursor, char terminator) {
    if (TooDeep())
        return PAT_NO_MEMORY;
    while (*cursor != '\0') {
        const char c = *cursor;
        if (terminator == '(' && (c == '!' || c == ')'))
            return PAT_OK;
        if (terminator == '{' && c == '}')
            return PAT_OK;
        PatternStatus status = PAT_OK;
        switch (c) {
        case '*':
        case '+':
        case '@':
        case '#':
            if (Empty())
                return PAT_SYNTAX;
            if (m_items.back()->IsAnchor())
                Append(std::make_unique<CharNode>(static_cast<unsigned char>(c)));
            else
                RepeatLast(c);
            ++cursor;
            break;
        case '?':
            Append(std::make_unique<AnyCharNode>());
            ++cursor;
            break;
        case '^':
            Append(std::make_unique<LineStartNode>());
            ++cursor;
            break;
        case '$':
            Append(std::make_unique<LineEndNode>());
            ++cursor;
            break;
        case '[': {
            auto node = std::make_unique<ClassNode>(m_options.foldCase);
            status = node->Parse(cursor);
            if (status == PAT_OK)
                Append(std::move(node));
            break;
        }
        case '{': {
            auto node = std::make_unique<GroupNode>(m_depth + 1, m_options);
            status = node->Parse(cursor);
            if (status == PAT_OK)
                Append(std::move(node));
            break;
        }
        case '(': {
            auto node = std::make_unique<AlternationNode>(m_depth + 1, m_options);
            status = node->Parse(cursor);
            if (status == PAT_OK)
                Append(std::move(node));
            break;
        }
        default: { // a literal, escaped or not
            const unsigned char literal = ReadPatternChar(cursor);
            Append(std::make_unique<CharNode>(m_options.foldCase ? LowerCase(literal) : literal));
            break;
        }
        }
        if (status != PAT_OK)
            return status;
        if (TooDeep())
            return PAT_NO_MEMORY;
    }
    return PAT_OK;
}

void SequenceNode::RepeatLast(char op) {
    std::unique_ptr<PatternNode> operand = std::move(m_items.back());
    std::unique_ptr<PatternNode> repeat;
    switch (op) {
    case '*':
        repeat = std::make_unique<LazyStarNode>(std::move(operand));
        break;
    case '+':
        repeat = std::make_unique<LazyPlusNode>(std::move(operand));
        break;
    case '@':
        repeat = std::make_unique<GreedyStarNode>(std::move(operand));
        break;
    default:
        repeat = std::make_unique<GreedyPlusNode>(std::move(operand));
        break;
    }
    m_height = std::max(m_height, repeat->Height() + 1);
    m_items.back() = std::move(repeat);
}

// Such a loop consumes at every repetition and lies in no other loop, so the
// guard of its choices never fires: taking its repetitions fewest first tries
// the same continuations in another order, and the same texts match.
void SequenceNode::PreferFewestRepetitions() {
    for (auto& item : m_items)
        if (auto* repeat = dynamic_cast<RepeatNode*>(item.get()))
            if (std::unique_ptr<PatternNode> lazy = repeat->FewestFirst())
                item = std::move(lazy);
}

std::size_t SequenceNode::CodeSize() const {
    std::size_t size = 0;
    for (const auto& item : m_items)
        size += item->CodeSize();
    return size;
}

bool SequenceNode::Emit(PatternProgram& program) const {
    return std::all_of(m_items.begin(), m_items.end(),
                       [&](const auto& item) { return item->Emit(program); });
}

PatternStatus AlternationNode::Parse(const char*& cursor) {
    ++cursor; // the '('
    for (;;) {
        if (*cursor == '\0')
            return PAT_SYNTAX;
        if (*cursor == ')') {
            ++cursor;
            return PAT_OK;
        }
        auto alternative = std::make_unique<SequenceNode>(m_depth + 1, m_options);
        const PatternStatus status = alternative->ParseSequence(cursor, '(');
        if (status != PAT_OK)
            return status;
        Append(std::move(alternative));
        if (*cursor == '!')
            ++cursor;
    }
}

std::size_t AlternationNode::CodeSize() const {
    std::size_t size = 0;
    for (const auto& alternative : m_items)
        size += alternative->CodeSize();
    if (m_items.size() >= 2)
        size += 4 * (m_items.size() - 1);
    return size;
}

// Every alternative but the last is entered through a choice whose resume index
// is the next alternative, and left through a jump past the whole alternation.
bool AlternationNode::Emit(PatternProgram& program) const {
    if (m_items.empty())
        return true;
    const std::size_t after = program.Count() + CodeSize() + 1;
    for (std::size_t i = 0; i + 1 < m_items.size(); ++i) {
        const std::size_t next = program.Count() + m_items[i]->CodeSize() + 5;
        if (!program.AppendPair(OP_CHOICE, Index(next)) || !m_items[i]->Emit(program) ||
            !program.AppendPair(OP_JUMP, Index(after)))
            return false;
    }
    return m_items.back()->Emit(program);
}

PatternStatus GroupNode::Parse(const char*& cursor) {
    ++cursor; // the '{'
    m_inner = std::make_unique<SequenceNode>(m_depth + 1, m_options);
    const PatternStatus status = m_inner->ParseSequence(cursor, '{');
    if (status != PAT_OK)
        return status;
    if (*cursor != '}')
        return PAT_SYNTAX;
    ++cursor;
    m_height = m_inner->Height() + 1;
    return PAT_OK;
}

// The group takes its number before its inner groups do, so groups are
// numbered in the order of their opening braces.
bool GroupNode::Emit(PatternProgram& program) const {
    const auto group = static_cast<PatternWord>(program.NewGroup());
    return program.AppendPair(OP_GROUP_START, group) && m_inner->Emit(program) &&
           program.AppendPair(OP_GROUP_END, group);
}

PatternStatus ClassNode::Parse(const char*& cursor) {
    ParseClass(m_bitmap, cursor, m_foldCase);
    if (*cursor != ']')
        return PAT_SYNTAX;
    ++cursor;
    return PAT_OK;
}

bool ClassNode::Emit(PatternProgram& program) const {
    if (!program.Append(OP_CLASS))
        return false;
    for (std::size_t k = 0; k < kClassBitmapWords; ++k) {
        const auto word = static_cast<PatternWord>(m_bitmap[2 * k] | (m_bitmap[2 * k + 1] << 8));
        if (!program.Append(word))
            return false;
    }
    return true;
}

RepeatNode::RepeatNode(std::unique_ptr<PatternNode> operand) : m_operand(std::move(operand)) {
    m_height = m_operand->Height() + 1;
}

std::unique_ptr<PatternNode> GreedyStarNode::FewestFirst() {
    if (!m_operand->ConsumesOneCharacter())
        return nullptr;
    return std::make_unique<LazyStarNode>(std::move(m_operand));
}

std::unique_ptr<PatternNode> GreedyPlusNode::FewestFirst() {
    if (!m_operand->ConsumesOneCharacter())
        return nullptr;
    return std::make_unique<LazyPlusNode>(std::move(m_operand));
}

// In the code below c is the count before the node's first word, so that word
// lands at index c + 1, and s is the operand's size.

// Jumps over the operand to the choice, so the path without another
// repetition is tried first.
bool LazyStarNode::Emit(PatternProgram& program) const {
    const std::size_t c = program.Count();
    const std::size_t s = m_operand->CodeSize();
    return program.AppendPair(OP_JUMP, Index(c + s + 3)) && m_operand->Emit(program) &&
           program.AppendPair(OP_CHOICE, Index(c + 3));
}

bool LazyPlusNode::Emit(PatternProgram& program) const {
    const std::size_t c = program.Count();
    return m_operand->Emit(program) && program.AppendPair(OP_CHOICE, Index(c + 1));
}

// The choice keeps the way out pending and goes on with another repetition.
bool GreedyStarNode::Emit(PatternProgram& program) const {
    const std::size_t c = program.Count();
    const std::size_t s = m_operand->CodeSize();
    return program.AppendPair(OP_CHOICE, Index(c + s + 5)) && m_operand->Emit(program) &&
           program.AppendPair(OP_JUMP, Index(c + 1));
}

bool GreedyPlusNode::Emit(PatternProgram& program) const {
    const std::size_t c = program.Count();
    const std::size_t s = m_operand->CodeSize();
    return m_operand->Emit(program) && program.AppendPair(OP_CHOICE, Index(c + s + 5)) &&
           program.AppendPair(OP_JUMP, Index(c + 1));
}
