// Where a match, or one of its groups, lies in the text.
#pragma once

#include <cstddef>

struct MatchSpan {
    std::size_t start = 0;
    // Signed: a group's end may be written on a path that began after the
    // start written last, and the span then tells so instead of wrapping.
    std::ptrdiff_t length = 0;

    bool operator==(const MatchSpan&) const = default;
};
