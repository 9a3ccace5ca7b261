/*
 * Gives each instruction's size in words with its operands; a class carries its 16 bitmap words.
 */
#include "pattern/pattern_codes.h"

std::size_t InstructionLength(PatternWord word) {
    switch (word) {
    case OP_GROUP_START:
    case OP_GROUP_END:
    case OP_CHOICE:
    case OP_JUMP:
        return 2;
    case OP_CLASS:
        return 1 + kClassBitmapWords;
    default:
        return 1;
    }
}
