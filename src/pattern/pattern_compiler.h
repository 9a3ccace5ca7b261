// The pattern compiler: turns a search pattern into a PatternProgram.
//
// Syntax: `?` any character; `^` and `$` line start and end; `[...]` a class
// (`[~...]` negated, `a-z` ranges); `{...}` a numbered group; `(a!b!c)`
// alternatives, tried from left to right. Four postfix repetitions: `*` (none
// or more) and `+` (one or more) try the fewest repetitions first, `@` (none
// or more) and `#` (one or more) the most. Right after `^` or `$`, where a
// repetition could change nothing, these four stand for themselves (so
// `^#include` finds lines that begin with `#include`). A backslash makes the
// next character literal, and `\b \f \n \r \t \xHH` stand for control and
// other bytes. Every other character, `.` among them, stands for itself.
#pragma once

#include "pattern/pattern_codes.h"
#include "pattern/pattern_program.h"

#include <array>
#include <cstdint>
#include <memory>

using ClassBitmap = std::array<std::uint8_t, 32>;

// How a pattern is compiled.
struct CompileOptions {
    // The program is made for text lowered to ASCII lower case and finds what
    // the pattern finds in either case: every literal letter becomes lower
    // case, and a class holds the lower case of each letter it names before
    // `~` negates it (so `[~A]` takes neither `a` nor `A`). Escapes keep their
    // meaning: `\x41` stands for `A`, and so for `a` in a lowered text.
    bool foldCase = false;
    // The program only has to tell whether a text holds a match, not which
    // one: where that leaves the texts that match as they are, `@` and `#`
    // try the fewest repetitions first, as `*` and `+` do, so a search stops
    // at the first way a match can end instead of running to the end of the
    // text and coming back.
    bool anyMatch = false;
};

// Compiles a NUL-terminated pattern. On PAT_OK the caller receives the new
// program; on PAT_SYNTAX or PAT_NO_MEMORY program is left as it was.
PatternStatus CompilePattern(std::unique_ptr<PatternProgram>& program, const char* pattern,
                             CompileOptions options = {});

// ASCII lower case.
inline unsigned char LowerCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Reads one character at the cursor with its backslash escape resolved and
// steps past what it used. A backslash that ends the pattern stands for itself
// and the cursor stops on the terminating NUL.
unsigned char ReadPatternChar(const char*& cursor);

// Fills bitmap from the class whose `[` is at the cursor; returns with the
// cursor on the closing `]`, or on the NUL when the class is not closed. With
// foldCase every letter named stands for its lower case as well (before a
// `~` negates the class).
void ParseClass(ClassBitmap& bitmap, const char*& cursor, bool foldCase = false);
