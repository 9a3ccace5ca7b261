#include "utilities/utility_rows.h"

#include "utilities/cat.h"
#include "utilities/grep.h"
#include "utilities/head.h"
#include "utilities/pr.h"

std::span<const Utility> ProgramUtilities() {
    static const Utility rows[] = {kCatUtility, kGrepUtility, kHeadUtility, kPrUtility};
    return rows;
}
