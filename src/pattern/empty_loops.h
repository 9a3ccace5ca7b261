// Which choice instructions a path can come back to without consuming text,
// starting from the choice's own resume index. Only for those can resuming a
// choice lead to the same choice at the same position, so only their
// resumptions need to be watched for a repetition that matched nothing.
#pragma once

#include "pattern/pattern_codes.h"

#include <cstddef>
#include <vector>

// Indexed by instruction index; true for the choices described above.
std::vector<bool> FindEmptyLoops(const PatternWord* words, std::size_t count);
