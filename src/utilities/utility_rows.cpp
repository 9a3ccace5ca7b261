#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/grep.h"
#include "utilities/head.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kGrepUtility, kHeadUtility};
    return rows;
}
