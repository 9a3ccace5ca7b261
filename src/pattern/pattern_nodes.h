// The parse tree of a pattern. Each node class parses its own syntax, tells how
// many words it will emit, and emits them; the tree lives only while a pattern
// is compiled.
#pragma once

#include "pattern/pattern_codes.h"
#include "pattern/pattern_compiler.h"
#include "pattern/pattern_program.h"

#include <cstddef>
#include <memory>
#include <vector>

// Parsing, sizing, emitting and destroying all recurse once per level of the
// tree, so a tree deeper than this is refused rather than exhausting the
// machine stack.
constexpr int kMaxPatternNesting = 1000;

class PatternNode {
  public:
    virtual ~PatternNode() = default;
    // The number of words Emit appends.
    virtual std::size_t CodeSize() const = 0;
    // Appends this node's words; false when the program had no room for them.
    virtual bool Emit(PatternProgram& program) const = 0;
    // The number of levels of the subtree this node heads.
    int Height() const { return m_height; }
    // A line start or line end: repeating it would change no match, so a
    // repetition operator right after one stands for itself.
    virtual bool IsAnchor() const { return false; }
    // A character, `?` or a class: one character whenever it succeeds.
    virtual bool ConsumesOneCharacter() const { return false; }

  protected:
    int m_height = 1;
};

class NodeList : public PatternNode {
  public:
    void Append(std::unique_ptr<PatternNode> item);
    bool Empty() const { return m_items.empty(); }

  protected:
    std::vector<std::unique_ptr<PatternNode>> m_items;
};

class SequenceNode : public NodeList {
  public:
    // depth: the number of nodes above this one in the tree.
    SequenceNode(int depth, CompileOptions options) : m_depth(depth), m_options(options) {}
    // Parses pattern items up to the NUL or, inside an alternation
    // (terminator `(`), up to `!` or `)`, inside a group (terminator `{`) up to
    // `}`; the cursor is left on the character that ended the sequence.
    PatternStatus ParseSequence(const char*& cursor, char terminator);
    std::size_t CodeSize() const override;
    bool Emit(PatternProgram& program) const override;
    // For a program that only tells whether a text matches: `@` and `#` over
    // one character, as items of this sequence, try the fewest repetitions
    // first, so a search ends at the first way to go on instead of running
    // to the end of the text and coming back.
    void PreferFewestRepetitions();

  private:
    // Makes the last item the operand of the repetition written as op.
    void RepeatLast(char op);
    bool TooDeep() const { return m_depth + m_height > kMaxPatternNesting; }

    int m_depth;
    CompileOptions m_options;
};

class AlternationNode : public NodeList {
  public:
    AlternationNode(int depth, CompileOptions options) : m_depth(depth), m_options(options) {}
    // Parses `(` alternative `!` ... `)`; the cursor ends past the `)`.
    PatternStatus Parse(const char*& cursor);
    std::size_t CodeSize() const override;
    bool Emit(PatternProgram& program) const override;

  private:
    int m_depth;
    CompileOptions m_options;
};

class GroupNode : public PatternNode {
  public:
    GroupNode(int depth, CompileOptions options) : m_depth(depth), m_options(options) {}
    // Parses `{` sequence `}`; the cursor ends past the `}`.
    PatternStatus Parse(const char*& cursor);
    std::size_t CodeSize() const override { return m_inner->CodeSize() + 4; }
    bool Emit(PatternProgram& program) const override;

  private:
    int m_depth;
    CompileOptions m_options;
    std::unique_ptr<SequenceNode> m_inner;
};

class ClassNode : public PatternNode {
  public:
    explicit ClassNode(bool foldCase) : m_foldCase(foldCase) {}
    // Parses `[` ... `]`; the cursor ends past the `]`.
    PatternStatus Parse(const char*& cursor);
    std::size_t CodeSize() const override { return 1 + kClassBitmapWords; }
    bool ConsumesOneCharacter() const override { return true; }
    bool Emit(PatternProgram& program) const override;

  private:
    bool m_foldCase;
    ClassBitmap m_bitmap{};
};

// A node that emits one instruction word of its own.
class OneWordNode : public PatternNode {
  public:
    explicit OneWordNode(PatternWord word) : m_word(word) {}
    std::size_t CodeSize() const override { return 1; }
    bool Emit(PatternProgram& program) const override { return program.Append(m_word); }

  private:
    PatternWord m_word;
};

class CharNode : public OneWordNode {
  public:
    explicit CharNode(unsigned char c) : OneWordNode(c) {}
    bool ConsumesOneCharacter() const override { return true; }
};

class AnyCharNode : public OneWordNode {
  public:
    AnyCharNode() : OneWordNode(OP_ANY) {}
    bool ConsumesOneCharacter() const override { return true; }
};

class LineStartNode : public OneWordNode {
  public:
    LineStartNode() : OneWordNode(OP_LINE_START) {}
    bool IsAnchor() const override { return true; }
};

class LineEndNode : public OneWordNode {
  public:
    LineEndNode() : OneWordNode(OP_LINE_END) {}
    bool IsAnchor() const override { return true; }
};

// The four repetitions share an owned operand; they differ in the code that
// loops over it, which decides whether fewer or more repetitions are tried first.
class RepeatNode : public PatternNode {
  public:
    explicit RepeatNode(std::unique_ptr<PatternNode> operand);
    // The same repetition taking the fewest repetitions first, when that
    // leaves the texts that match as they are (see PreferFewestRepetitions);
    // none otherwise. The operand moves to the new node.
    virtual std::unique_ptr<PatternNode> FewestFirst() { return nullptr; }

  protected:
    std::unique_ptr<PatternNode> m_operand;
};

class LazyStarNode : public RepeatNode {
  public:
    using RepeatNode::RepeatNode;
    std::size_t CodeSize() const override { return m_operand->CodeSize() + 4; }
    bool Emit(PatternProgram& program) const override;
};

class LazyPlusNode : public RepeatNode {
  public:
    using RepeatNode::RepeatNode;
    std::size_t CodeSize() const override { return m_operand->CodeSize() + 2; }
    bool Emit(PatternProgram& program) const override;
};

class GreedyStarNode : public RepeatNode {
  public:
    using RepeatNode::RepeatNode;
    std::size_t CodeSize() const override { return m_operand->CodeSize() + 4; }
    bool Emit(PatternProgram& program) const override;
    std::unique_ptr<PatternNode> FewestFirst() override;
};

class GreedyPlusNode : public RepeatNode {
  public:
    using RepeatNode::RepeatNode;
    std::size_t CodeSize() const override { return m_operand->CodeSize() + 4; }
    bool Emit(PatternProgram& program) const override;
    std::unique_ptr<PatternNode> FewestFirst() override;
};
